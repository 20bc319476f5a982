#pragma once
// What a phone's system draws for an app, drawn here by the platform itself above everything:
// alert dialogs and the one-line text field. Neither blocks the frame loop, and tests read and
// press them like a player would.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DisplayObject.h"

namespace platform {

class Platform;

struct TextFieldEvent {
  // cancelled: the player backed out (Escape): the text is not to be taken. The field then ends.
  enum Phase { began, editing, ended, submitted, cancelled } phase = began;
  std::string text{};
  std::string newCharacters{};  // for editing: what was typed, empty for a deletion
};
const char* textPhaseName(TextFieldEvent::Phase phase);

class TextField : public Group {
 public:
  const std::string& text() const { return text_; }
  // Sets the text without an editing notice, as a program (not the player) changed it; the
  // caret goes to its end.
  void setText(const std::string& text);
  // Where typing goes: a byte offset into the text, always at the start of a character.
  std::size_t caret() const { return caret_; }
  // The whole text selected, as a field opened on an old value shows it: typing replaces it,
  // Backspace clears it, a caret key ends the selection.
  void selectAll();
  bool allSelected() const { return allSelected_; }
  // The most bytes of text the field takes (0: no limit); typing beyond it is dropped.
  std::size_t maxBytes() const { return maxBytes_; }
  void setMaxBytes(std::size_t bytes);
  bool hasFocus() const { return focused_; }
  std::function<void(const TextFieldEvent&)> onEvent;

 private:
  friend class NativeUI;
  void refresh(double now);
  void place(std::string text, std::size_t caret);
  std::string text_;
  std::size_t caret_ = 0;
  bool allSelected_ = false;
  std::size_t maxBytes_ = 0;
  bool focused_ = false;
  std::shared_ptr<RoundedRect> box_;
  std::shared_ptr<Rect> selectionMark_;
  std::shared_ptr<Text> label_;
  // The text before the caret, never drawn: its width puts the caret mark.
  std::shared_ptr<Text> beforeCaret_;
  std::shared_ptr<Rect> caretMark_;
};

class NativeUI {
 public:
  explicit NativeUI(Platform& platform);

  // Buttons in order; the callback gets the 1-based index of the one pressed. While any alert
  // is open, it takes every touch.
  void showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                 std::function<void(int button)> onComplete);
  bool alertOpen() const { return !alerts_.empty(); }
  std::string alertTitle() const;
  std::vector<std::string> alertButtons() const;
  // Presses a button of the topmost alert; false when there is none or no such button.
  bool pressAlertButton(int button);
  // The back action on the topmost alert: presses its button that answers no ("NO", "CANCEL"
  // or "OK"); false when it has none, and the alert stays open.
  bool pressCancel();

  // A field centred at a content position, above everything, in the system layer. A font size
  // of 0 fits the text to the box's height.
  std::shared_ptr<TextField> newTextField(double x, double y, double width, double height, double fontSize = 0,
                                          TextAlign align = TextAlign::left);
  void setKeyboardFocus(const std::shared_ptr<TextField>& field);
  bool wantsTextInput() const;
  // The field that has the keyboard, or nothing.
  std::shared_ptr<TextField> focusedField() const;
  // Keyboard input for the focused field (ignored without one), at its caret.
  void typeText(const std::string& utf8);
  void backspace();
  // A system keyboard's edit of the focused field (a browser page's own input element): its
  // whole text and caret at once, cut to the field's limit.
  void editText(const std::string& text, std::size_t caret);
  void submit();
  // Escape in the focused field: a cancelled notice, then the field gives up the keyboard.
  void cancelEditing();
  enum class CaretMove { left, right, home, end };
  // The caret keys in the focused field, by whole characters.
  void moveCaret(CaretMove move);
  // Return: the last button of an open alert, else the focused field's submit.
  void pressReturn();

  // http, https and mailto only; anything else is refused with a console line.
  bool openURL(const std::string& url);
  void setURLOpener(std::function<bool(const std::string&)> opener) { urlOpener_ = std::move(opener); }

  void update(double now);
  // A text field is shown: its caret blinks on the frame clock.
  bool hasTextFields() const;

 private:
  struct Alert {
    std::shared_ptr<Group> group;
    std::vector<std::string> buttons;
    std::string title;
    std::function<void(int)> onComplete;
  };
  void close(std::size_t index, int button);
  void notify(TextField& field, TextFieldEvent::Phase phase, const std::string& typed = {});

  Platform& platform_;
  std::vector<Alert> alerts_;
  std::weak_ptr<TextField> focus_;
  std::vector<std::weak_ptr<TextField>> fields_;
  std::function<bool(const std::string&)> urlOpener_;
};

// Drops whole UTF-8 characters from the end until the text is at most maxBytes long.
std::string cutUtf8(const std::string& text, std::size_t maxBytes);
// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past
// U+10FFFF. Text that is not would make the dump invalid JSON and a record file unreadable text.
bool isValidUtf8(std::string_view text);

}  // namespace platform
