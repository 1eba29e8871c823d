#include "platform/framework/HTTPSocket.h"

#include "platform/framework/Runtime.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// A reply with one of these errors still carries a whole HTTP response (an error page).
bool isHttpLevelError(QNetworkReply::NetworkError error) {
  // Qt's code 203, content not found, comes with a server's answer and passes; code 3, host not
  // found, does not.
  const int code = static_cast<int>(error);
  return error == QNetworkReply::NoError || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}
} // namespace

QStringList HTTPSocket::DesignKeys() {
  // Kept from the design, where both are empty: every Get names its own address.
  return Control::DesignKeys() + QStringList{"address", "port"};
}

HTTPSocket::HTTPSocket(Window& owner, const QString& name, int index)
    : Control(owner, name, index), manager_(std::make_unique<QNetworkAccessManager>()) {}

HTTPSocket::~HTTPSocket() {
  // Handlers may belong to a window being torn down: none may run from here on.
  Connected = nullptr;
  DownloadComplete = nullptr;
  Error = nullptr;
  release();
}

bool HTTPSocket::IsBusy() const { return reply_ != nullptr; }

void HTTPSocket::release() {
  ++generation_;
  if (reply_) {
    QNetworkReply* reply = reply_;
    // Cleared and disconnected before abort, which can emit finished at once and would otherwise
    // run our handlers in the middle of the release.
    reply_ = nullptr;
    QObject::disconnect(reply, nullptr, manager_.get(), nullptr);
    reply->abort();
    reply->deleteLater();
  }
  if (file_) file_->close();
  file_.reset();
  connectedRaised_ = false;
}

bool IsWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A user part ("http://trusted.example@other/") would show one host and reach another.
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

void HTTPSocket::Disconnect() { release(); }

void HTTPSocket::Get(const QString& url, const FolderItem& file) {
  release();
  url_ = url;
  item_ = file;
  stored_ = 0;
  if (!IsWebAddress(url)) {
    failLater(UnsupportedAddressError);
    return;
  }
  if (file.IsNil()) {
    failLater(FileError);
    return;
  }
  file_ = std::make_unique<QFile>(file.NativePath());
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file_.reset();
    failLater(FileError);
    return;
  }
  QNetworkRequest request(QUrl(url, QUrl::StrictMode));
  // Redirects are followed only as far as they stay as safe as the first address.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  reply_ = manager_->get(request);
  QObject::connect(reply_, &QNetworkReply::requestSent, manager_.get(), [this] {
    if (connectedRaised_) return;
    connectedRaised_ = true;
    if (Connected) Runtime::Guard([this] { Connected(); }, Name() + " Connected");
  });
  QObject::connect(reply_, &QNetworkReply::readyRead, manager_.get(), [this] { received(); });
  QObject::connect(reply_, &QNetworkReply::finished, manager_.get(), [this] { finished(); });
}

void HTTPSocket::received() {
  if (!reply_ || !file_) return;
  const QByteArray data = reply_->readAll();
  stored_ += data.size();
  // Checked before writing: with a limit of 1000 and 900 bytes stored, a piece of 200 makes 1100
  // and none of it is written. A limit of 0 or less means no limit.
  if (MaximumBodyLength > 0 && stored_ > MaximumBodyLength) {
    fail(BodyTooLongError);
    return;
  }
  if (file_->write(data) != data.size()) fail(FileError);
}

void HTTPSocket::finished() {
  if (!reply_) return;
  received();
  if (!reply_) return; // ended by the body limit or a write fault
  QNetworkReply* reply = reply_;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QNetworkReply::NetworkError error = reply->error();
  HTTPHeaders headers;
  for (const auto& [name, value] : reply->rawHeaderPairs())
    headers.emplace_back(QString::fromLatin1(name), QString::fromLatin1(value));
  const bool flushed = file_ && file_->flush();
  reply_ = nullptr;
  QObject::disconnect(reply, nullptr, manager_.get(), nullptr);
  reply->deleteLater();
  if (file_) file_->close();
  file_.reset();
  ++generation_;
  if (!status.isValid() || !isHttpLevelError(error)) {
    if (Error) Runtime::Guard([this, error] { Error(static_cast<int>(error)); }, Name() + " Error");
    return;
  }
  if (!flushed) {
    if (Error) Runtime::Guard([this] { Error(FileError); }, Name() + " Error");
    return;
  }
  const QString url = url_;
  const FolderItem item = item_;
  const int httpStatus = status.toInt();
  if (DownloadComplete)
    Runtime::Guard([&] { DownloadComplete(url, httpStatus, headers, item); }, Name() + " DownloadComplete");
}

void HTTPSocket::fail(int code) {
  release();
  if (Error) Runtime::Guard([this, code] { Error(code); }, Name() + " Error");
}

void HTTPSocket::failLater(int code) {
  // Get returns at once, so its failures too arrive as events.
  const unsigned generation = ++generation_;
  // A Get or Disconnect before the timer fires raises generation_, say from 5 to 6, and the
  // failure captured at 5 is dropped. With the manager as context, the call also lapses once the
  // socket is destroyed.
  QTimer::singleShot(0, manager_.get(), [this, generation, code] {
    if (generation == generation_) fail(code);
  });
}
