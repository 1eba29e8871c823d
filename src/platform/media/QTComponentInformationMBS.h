#pragma once

#include <QString>
#include <vector>

// Walks the installed decoders as components: "imdc" for video decoders, "sdec" for sound decoders,
// one component per four-character code the MOV tables give the decoder's codec.
class QTComponentInformationMBS {
public:
  // Moves to the next component of the type; false at the end (or for an unknown type). A walk of
  // another type starts from its first component.
  bool NextComponentOfType(const QString& type);

  QString Type() const { return current_.type; }
  QString SubType() const { return current_.subType; }           // the four-character codec code
  QString Manufacturer() const { return current_.manufacturer; } // four characters
  QString Name() const { return current_.name; }
  QString Info() const { return current_.info; }

  struct Component {
    QString type, subType, manufacturer, name, info;
  };
  // Every component of the type, in walk order.
  static std::vector<Component> List(const QString& type);

private:
  QString walkType_;
  std::vector<Component> walk_;
  size_t next_ = 0;
  Component current_;
};
