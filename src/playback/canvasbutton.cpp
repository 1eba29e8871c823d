/*
 * Derives a button's state pictures from one source picture and shows the one that fits its state.
 * The mouse handlers, Press and SetValue change the state, RefreshState chooses the picture, and
 * SetPic either makes it the Backdrop or leaves the drawing to canvasPaint. RefreshState does
 * nothing until canvasOpen has set ImOpen_. Refreshing_ counts nested refreshes, which keeps a
 * paint from asking for another paint.
 */
#include "playback/canvasbutton.h"

#include "platform/framework/Basics.h"
#include "platform/framework/ControlFactory.h"
#include "platform/framework/PictureMask.h"

#include <QPainter>
#include <cmath>

namespace {
// Works f out once for each of the 256 channel values, so remapping a picture needs only lookups.
RemapTable table(const std::function<double(int)>& f) {
  RemapTable t{};
  for (int i = 0; i < 256; ++i)
    t[size_t(i)] = CInt(f(i));
  return t;
}

// White and near-white become transparent, everything clearly darker opaque.
const RemapTable& maskTable() {
  // In a mask 0 is opaque and 255 transparent. The tenth power drops steeply: 255 stays, 230 falls
  // to about 91 and 128 to less than 1.
  static const RemapTable t = table([](int i) { return i == 255 ? 255.0 : 255.0 * std::pow(i / 255.0, 10); });
  return t;
}
const RemapTable& pressedTable() {
  static const RemapTable t = table([](int i) { return i / 1.8; });
  return t;
}
const RemapTable& onTable() {
  static const RemapTable t = table([](int i) { return i / 1.3; });
  return t;
}
const RemapTable& disabledTable() {
  // Moves a value one third of the way to 255: 0 becomes 85, 120 becomes 165, and 255 stays.
  static const RemapTable t = table([](int i) { return i + (255 - i) / 3.0; });
  return t;
}

// Copies the pixels of picture and mask, so remapping the copy leaves the source as it was.
PictureRef copyOf(const Picture& picture) {
  auto copy = std::make_shared<Picture>(picture.Image().copy());
  if (picture.HasMask()) copy->SetMask(std::make_shared<Picture>(picture.ExistingMask()->Image().copy()));
  return copy;
}

PictureRef disabledFrom(Picture& source, int width, int height) {
  auto disabled = std::make_shared<Picture>(width, height);
  DrawPictureInto(*disabled, source, 0, 0);
  disabled->SetMask(std::make_shared<Picture>(source.Mask()->Image().copy()));
  // The table is applied to the mask, not to the colours: opaque 0 becomes 85, so the picture
  // shows through by a third, and transparent 255 stays transparent.
  RemapRGB(*disabled->Mask(), disabledTable());
  return disabled;
}
} // namespace

// Takes the base class events for the button itself. The owner sets the members of the same names
// declared in canvasbutton, which hide the base ones and are called from the handlers here.
canvasbutton::canvasbutton(Window& owner, const QString& name, int index) : Canvas(owner, name, index) {
  Control::Open = [this] { canvasOpen(); };
  Canvas::MouseDown = [this](int x, int y) { return canvasMouseDown(x, y); };
  Canvas::MouseDrag = [this](int x, int y) { canvasMouseDrag(x, y); };
  Canvas::MouseUp = [this](int x, int y) { canvasMouseUp(x, y); };
  Canvas::Paint = [this](Graphics& g) { canvasPaint(g); };
  Widget()->setFocusPolicy(Qt::NoFocus);
}

void canvasbutton::canvasOpen() {
  if (!standbypic_ && Backdrop) standbypic_ = Backdrop;
  Refreshing_ = 0;
  standby_ = true;
  value_ = mousein_ = ImOpen_ = ActionEvent_ = false;
  // The owner's Open runs before ImOpen_ is set, so RefreshState calls made by setters in it draw
  // nothing; the single refresh below shows the outcome.
  if (Open) Open();
  ImOpen_ = true;
  RefreshState(false);
}

void canvasbutton::stampMouse() {
  if (Touched) Touched();
}

bool canvasbutton::inside(int x, int y) const { return x >= 0 && x <= Width() && y >= 0 && y <= Height(); }

void canvasbutton::raiseAction() {
  // While the owner's Action runs, RefreshState keeps the pressed look, although the mouse is
  // already up.
  ActionEvent_ = true;
  if (Action) Action();
  ActionEvent_ = false;
}

bool canvasbutton::canvasMouseDown(int x, int y) {
  if (!enablePress_) return false;
  // CMMclick is asked only for a contextual click; when it answers true, the button's state stays
  // untouched.
  if (Canvas::LastClickWasContextual() && CMMclick && CMMclick()) return false;
  standby_ = false;
  mousein_ = true;
  RefreshState(false);
  stampMouse();
  if (MouseDown) MouseDown(x, y);
  return true;
}

void canvasbutton::canvasMouseDrag(int x, int y) {
  const bool in = inside(x, y);
  // Redraws only when the pointer crosses the button's edge, not on each movement.
  if (in == mousein_) return;
  mousein_ = in;
  RefreshState(false);
}

void canvasbutton::canvasMouseUp(int x, int y) {
  mousein_ = false;
  standby_ = true;
  if (inside(x, y)) {
    if (type_ == 1) {
      value_ = !value_;
      raiseAction();
    } else if (type_ == 0) {
      value_ = false;
      raiseAction();
    } else if (!value_) {
      value_ = true;
      raiseAction();
    }
  }
  stampMouse();
  RefreshState(false);
  // Last: the owner's handler may close the window holding this button.
  if (MouseUp) MouseUp(x, y);
}

void canvasbutton::canvasPaint(Graphics& g) {
  if (!useGraphics_ || !shown_) return;
  // The count is 1 here and 2 inside RefreshState, so SetPic updates shown_ without requesting
  // another paint.
  if (Refreshing_ == 0) {
    ++Refreshing_;
    RefreshState(false);
    --Refreshing_;
  }
  // Tested again because the refresh above may have chosen a state that has no picture.
  if (shown_) g.Painter().drawImage(0, 0, displayOf(shown_)->Image());
}

void canvasbutton::RefreshState(bool erase) {
  if (!ImOpen_) return;
  ++Refreshing_;
  if (type_ == 0) value_ = false;
  const bool pressedLook = (!standby_ && mousein_) || ActionEvent_;
  PictureRef picture;
  if (enablePress_)
    picture = value_ ? (pressedLook ? vpressedpic_ : vstandbypic_) : (pressedLook ? PressedPic_ : standbypic_);
  else
    picture = value_ ? Vdisabledpic_ : disabledpic_;
  SetPic(picture, erase);
  --Refreshing_;
}

const PictureRef& canvasbutton::displayOf(const PictureRef& picture) {
  auto found = display_.find(picture.get());
  if (found != display_.end()) return found->second;
  return display_[picture.get()] = std::make_shared<Picture>(MaskedImage(*picture));
}

void canvasbutton::SetPic(const PictureRef& picture, bool erase) {
  shown_ = picture;
  if (useGraphics_) {
    // Drawn by the paint that follows; a refresh from inside that paint draws at once.
    if (erase || Refreshing_ <= 1) Refresh();
    return;
  }
  Backdrop = picture ? displayOf(picture) : nullptr;
  Refresh();
}

void canvasbutton::StandbyPicture(PictureRef picture) {
  standbypic_ = std::move(picture);
  RefreshState(true);
}
void canvasbutton::SetEnablePress(bool enable) {
  enablePress_ = enable;
  RefreshState(false);
}
void canvasbutton::DisabledPicture(PictureRef picture) {
  disabledpic_ = std::move(picture);
  RefreshState(true);
}
void canvasbutton::PressedPicture(PictureRef picture) {
  PressedPic_ = std::move(picture);
  RefreshState(true);
}
void canvasbutton::VStandbyPicture(PictureRef picture) {
  vstandbypic_ = std::move(picture);
  RefreshState(true);
}
void canvasbutton::VPressedPicture(PictureRef picture) {
  vpressedpic_ = std::move(picture);
  RefreshState(true);
}
void canvasbutton::VDisabledPicture(PictureRef picture) {
  Vdisabledpic_ = std::move(picture);
  RefreshState(true);
}

void canvasbutton::Press() {
  // standby_ is false while Action runs, so a Press made from inside the handler returns here
  // instead of recursing.
  if (!standby_ || !enablePress_) return;
  if (type_ == 1) {
    value_ = !value_;
  } else if (type_ == 2) {
    if (value_) return;
    value_ = true;
  }
  standby_ = false;
  SetPic(value_ ? vpressedpic_ : PressedPic_, false);
  raiseAction();
  // value_ is read again, since the Action handler may have changed it.
  SetPic(value_ ? vstandbypic_ : standbypic_, false);
  standby_ = true;
}

void canvasbutton::SetValue(bool value) {
  // An unchanged value raises no Action, so a handler that sets the same value again ends there. A
  // push button cannot be switched on.
  if (value == value_ || (value && type_ == 0)) return;
  value_ = value;
  raiseAction();
  RefreshState(false);
}

void canvasbutton::SetUseGraphics(bool useGraphics) {
  useGraphics_ = useGraphics;
  // canvasPaint draws the picture in this mode, so the Backdrop must not show it too.
  if (useGraphics_) Backdrop = nullptr;
  RefreshState(false);
}

void canvasbutton::SetType(int type) {
  type_ = (type == 0 || type == 1 || type == 2) ? type : 0;
  // RefreshState clears value_ for a push button, so a button that was on loses that state here.
  if (type_ == 0 && value_) RefreshState(false);
}

bool canvasbutton::Initialize(PictureRef picture, PictureRef mask, bool pressedOnly) {
  if (!picture) return false;
  try {
    if (!buildPictures(picture, std::move(mask), pressedOnly)) return false;
  } catch (const std::exception&) {
    return false;
  }
  RefreshState(false);
  return true;
}

PictureRef canvasbutton::buildPictures(const PictureRef& picture, PictureRef mask, bool pressedOnly) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0 || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
  if (!mask) {
    mask = std::make_shared<Picture>(picture->Width(), picture->Height());
    DrawPictureInto(*mask, *picture, 0, 0);
    RemapRGB(*mask, maskTable());
  }
  // Centres the picture: 30 wide in a button of 40 starts at 5, while 50 wide starts at -5 and
  // loses both edges.
  const int x = CInt((w - picture->Width()) / 2.0);
  const int y = CInt((h - picture->Height()) / 2.0);

  auto standby = std::make_shared<Picture>(w, h);
  // White is transparent in the mask, so the margin around a smaller picture stays clear.
  FillPicture(*standby->Mask(), 0, 0, w, h, Qt::white);
  DrawPictureInto(*standby->Mask(), Picture(mask->Image()), x, y);
  DrawPictureInto(*standby, Picture(picture->Image()), x, y);
  standbypic_ = standby;
  // The cache is keyed by address, which a new picture may take over from a freed one, so the old
  // entries go.
  display_.clear();

  PressedPic_ = copyOf(*standby);
  RemapRGB(*PressedPic_, pressedTable());
  if (pressedOnly) return standby;
  vstandbypic_ = copyOf(*standby);
  RemapRGB(*vstandbypic_, onTable());
  // Shared, not copied: remapping one of the two later would change both.
  vpressedpic_ = PressedPic_;
  disabledpic_ = disabledFrom(*standby, w, h);
  Vdisabledpic_ = disabledFrom(*vstandbypic_, w, h);
  return standby;
}

void RegisterPlaybackControls() { RegisterControlClass<canvasbutton>("canvasbutton"); }
