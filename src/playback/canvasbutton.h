#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/Picture.h"

#include <functional>
#include <map>

// A button drawn from one picture and its mask: push (Type 0), toggle (1) or sticky (2). It derives
// its idle, pressed, on, on-pressed and both disabled pictures once in Initialize; a change of state
// only shows a finished picture. Every press and release raises Touched before the owner's handler.
class canvasbutton : public Canvas {
public:
  canvasbutton(Window& owner, const QString& name, int index);

  // Events for the owner; one it does not handle answers false.
  std::function<void()> Open;
  std::function<void()> Action;
  std::function<bool()> CMMclick;
  std::function<void(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseUp;
  std::function<void()> Touched;

  void StandbyPicture(PictureRef picture);
  void SetEnablePress(bool enable);
  bool EnablePress() const { return enablePress_; }
  void DisabledPicture(PictureRef picture);
  void PressedPicture(PictureRef picture);
  void Press();
  void SetValue(bool value);
  bool Value() const { return value_; }
  void VStandbyPicture(PictureRef picture);
  void VPressedPicture(PictureRef picture);
  void VDisabledPicture(PictureRef picture);
  bool Initialize(PictureRef picture, PictureRef mask, bool pressedOnly);
  void RefreshState(bool erase);
  void SetUseGraphics(bool useGraphics);
  bool UseGraphics() const { return useGraphics_; }
  void SetType(int type);
  int Type() const { return type_; }

  // The state pictures and the one shown, for tests.
  PictureRef standbyPicture() const { return standbypic_; }
  PictureRef pressedPicture() const { return PressedPic_; }
  PictureRef disabledPicture() const { return disabledpic_; }
  PictureRef vstandbyPicture() const { return vstandbypic_; }
  PictureRef vpressedPicture() const { return vpressedpic_; }
  PictureRef vdisabledPicture() const { return Vdisabledpic_; }
  PictureRef ShownPicture() const { return shown_; }

private:
  void canvasOpen();
  bool canvasMouseDown(int x, int y);
  void canvasMouseDrag(int x, int y);
  void canvasMouseUp(int x, int y);
  void canvasPaint(Graphics& g);
  void SetPic(const PictureRef& picture, bool erase);
  void raiseAction();
  bool inside(int x, int y) const;
  void stampMouse();
  PictureRef buildPictures(const PictureRef& picture, PictureRef mask, bool pressedOnly);
  const PictureRef& displayOf(const PictureRef& picture);

  bool standby_ = true;
  PictureRef standbypic_;
  bool enablePress_ = true;
  PictureRef PressedPic_;
  PictureRef disabledpic_;
  int type_ = 0;
  bool value_ = false;
  PictureRef vstandbypic_;
  PictureRef vpressedpic_;
  PictureRef Vdisabledpic_;
  bool mousein_ = false;
  bool ImOpen_ = false;
  bool ActionEvent_ = false;
  bool useGraphics_ = false;
  int Refreshing_ = 0;
  PictureRef shown_;
  // Each state picture with its mask made alpha, built once per picture.
  std::map<const Picture*, PictureRef> display_;
};

// The program's own control classes, known to the window builder by name.
void RegisterPlaybackControls();
