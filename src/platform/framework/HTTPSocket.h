#pragma once

#include "platform/framework/Control.h"
#include "platform/framework/FolderItem.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

using HTTPHeaders = std::vector<std::pair<QString, QString>>;

// The HTTP client socket, placed on a window as a control without a widget. A GET returns at once;
// its outcome arrives later as events on the event thread. Only http and https addresses are fetched,
// and certificates are always checked.
// Whether an address from outside may be fetched or handed to the system: an http or https URL with a host.
bool IsWebAddress(const QString& address);

class HTTPSocket : public Control {
public:
  HTTPSocket(Window& owner, const QString& name, int index);
  ~HTTPSocket() override;
  static QStringList DesignKeys();

  // Starts a GET of url that stores the response body, as received, in file (created or replaced now).
  // A request still under way is dropped first, without events.
  void Get(const QString& url, const FolderItem& file);
  // Drops the request under way, without events.
  void Disconnect();
  bool IsBusy() const;

  // A body longer than this ends the request with Error(BodyTooLongError); 0 means no limit.
  qint64 MaximumBodyLength = 0;

  // Error codes beyond the network codes of the platform.
  static constexpr int UnsupportedAddressError = 1001;
  static constexpr int FileError = 1002;
  static constexpr int BodyTooLongError = 1003;

  // The connection is made and the request has gone out.
  std::function<void()> Connected;
  // A response arrived in full, whatever its status, and its body is in the file (closed).
  std::function<void(const QString& url, int httpStatus, const HTTPHeaders& headers, const FolderItem& file)>
      DownloadComplete;
  // No response: no connection, a broken connection, a bad address, or a body over the limit.
  std::function<void(int code)> Error;

private:
  void received();
  void finished();
  void fail(int code);
  void failLater(int code);
  void release();

  std::unique_ptr<QNetworkAccessManager> manager_;
  QNetworkReply* reply_ = nullptr;
  std::unique_ptr<QFile> file_;
  FolderItem item_;
  QString url_;
  qint64 stored_ = 0;
  bool connectedRaised_ = false;
  unsigned generation_ = 0; // a new request makes earlier pending events stale
};
