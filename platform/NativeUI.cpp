/*
 * Message dialogs and text fields built from the platform's own display objects in its system
 * layer, with UTF-8 helpers that keep limits and carets on whole characters. Open alerts form a
 * list with the newest last; key presses go to that one, and a press by touch, key or direct call
 * ends in close(), which removes the alert before its callback runs. Typing, deleting and caret
 * moves act on the one field that holds the keyboard, change it through TextField::place() and
 * report changes of text through notify(). Fields are held weakly, so each use checks that the
 * field still exists and has not been removed. update() is to be called regularly, as it moves and
 * blinks the carets.
 */
#include "platform/NativeUI.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "platform/Platform.h"

namespace platform {

const char* textPhaseName(TextFieldEvent::Phase phase) {
  switch (phase) {
    case TextFieldEvent::began: return "began";
    case TextFieldEvent::editing: return "editing";
    case TextFieldEvent::ended: return "ended";
    case TextFieldEvent::submitted: return "submitted";
    case TextFieldEvent::cancelled: return "cancelled";
  }
  return "began";
}

// The limit counts bytes, not characters. "aé" takes three bytes; with a limit of 2 the cut falls
// on the second byte of "é", steps back to 1 and leaves "a".
std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // Step back over continuation bytes so that no character is split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Walks the text one character at a time: the first byte gives the length, the following bytes add
// six bits each, and the finished code point is checked. Empty text counts as valid.
bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A length of 0 marks a byte that cannot start a character, such as a stray continuation byte.
    // The test after it also refuses a character that the end of the text cuts short, so the loop
    // below stays inside the text.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For "é" (C3 A9) that gives 3, and 3 << 6 | 0x29 is 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs so many bytes. C0 AF decodes to 0x2F,
    // below 0x80, and is refused as an overlong form; surrogates and values beyond 0x10FFFF are
    // refused too.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

namespace {
// The buttons that answer no: what the back action presses.
bool cancels(const std::string& label) {
  std::string upper;
  for (char c : label) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The whole label has to match, in any case. "OK" is among them so that the back action can also
  // close an alert whose only button is OK.
  return upper == "NO" || upper == "CANCEL" || upper == "OK";
}

// Removes a whole character, not a byte: it goes back over continuation bytes to the first byte
// and cuts from there.
void eraseLastCharacter(std::string& s) {
  if (s.empty()) return;
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

// Returns the value with its quotes, ready to join into a trace line. Control characters become
// spaces, so a line break in a title cannot break the trace's JSON.
std::string json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20) {
      out += ' ';
      continue;
    }
    out += static_cast<char>(c);
  }
  return out + "\"";
}
}  // namespace

// --- text field -------------------------------------------------------------------------------

void TextField::setText(const std::string& text) { place(text, text.size()); }

// An empty field has nothing to select. Otherwise the caret goes to the end, which backspace()
// relies on: it ignores a caret at 0 before it looks at the selection.
void TextField::selectAll() {
  allSelected_ = !text_.empty();
  if (allSelected_) caret_ = text_.size();
}

// 0 means no limit. Text already too long is cut at once, and place() pulls the caret back if it
// stood in the part that went.
void TextField::setMaxBytes(std::size_t bytes) {
  maxBytes_ = bytes;
  if (maxBytes_ > 0 && text_.size() > maxBytes_) place(cutUtf8(text_, maxBytes_), caret_);
}

// Text and caret change together here, which also ends any selection. The text comes by value
// because callers may pass the field's own text. The caret is a byte offset, held within the text
// and moved back to the start of a character if it falls inside one.
void TextField::place(std::string text, std::size_t caret) {
  allSelected_ = false;
  text_ = std::move(text);
  caret_ = std::min(caret, text_.size());
  while (caret_ > 0 && caret_ < text_.size() && (static_cast<unsigned char>(text_[caret_]) & 0xC0) == 0x80) --caret_;
  if (label_) label_->setText(text_);
  if (beforeCaret_) beforeCaret_->setText(text_.substr(0, caret_));
}

void TextField::refresh(double now) {
  // Without a label the field's other display parts have not been made either.
  if (!label_ || removed()) return;
  // The caret follows the text and blinks twice a second while the field has the keyboard.
  const double left = label_->x - label_->width() * label_->anchorX;
  // The hidden copy of the text before the caret gives the caret's distance from the left edge. A
  // centred label 100 wide at x 0 starts at -50, so a caret at the end stands at -50 + 100 + 2 =
  // 52.
  const double before = caret_ >= text_.size() ? label_->width() : beforeCaret_->width();
  caretMark_->x = left + before + 2;
  // Even stretches of 500 show the caret and odd ones hide it: at 1200 the quotient is 2 and it
  // shows, at 1700 it is 3 and it does not.
  caretMark_->isVisible = focused_ && !allSelected_ && static_cast<long>(now / 500) % 2 == 0;
  selectionMark_->isVisible = focused_ && allSelected_;
  selectionMark_->x = left + label_->width() / 2;
  selectionMark_->width = label_->width() + 4;
  box_->setStrokeColor(focused_ ? 80 : 170, focused_ ? 140 : 170, focused_ ? 255 : 170);
}

// --- NativeUI ---------------------------------------------------------------------------------

NativeUI::NativeUI(Platform& platform) : platform_(platform) {}

void NativeUI::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                         std::function<void(int)> onComplete) {
  // An alert without buttons could not be closed by touch.
  if (buttons.empty()) buttons.push_back("OK");
  platform_.trace("alert", "show", "\"title\":" + json(title) + ",\"message\":" + json(message));
  const ScreenMetrics& s = platform_.screen();
  Display& d = platform_.display();
  auto group = d.newGroup(platform_.systemLayer().get());
  group->name = "alert";
  auto dim = d.newRect(group.get(), 512, 384, s.visibleWidth(), s.visibleHeight());
  dim->setFillColor(0, 0, 0, 110);
  dim->name = "alertBackdrop";
  // A touch beside the buttons ends here and leaves the alert open.
  dim->addTouchListener([](const TouchEvent&) { return true; });

  const double width = 440, pad = 24;
  // Both texts are made without a parent because the panel's height depends on theirs. They join
  // the group after the panel, so that they are drawn in front of it.
  auto titleText = d.newText(nullptr, title, 512, 0, width - 2 * pad, "FuturaBT-Bold", 26, TextAlign::center);
  auto messageText = d.newText(nullptr, message, 512, 0, width - 2 * pad, "Futura-Light", 21, TextAlign::center);
  const double buttonH = 56;
  // One or two buttons share a row, more get a row each. Two buttons are 220 wide with centres at
  // 402 and 622; three make a stack 168 high.
  bool stacked = buttons.size() > 2;
  double buttonsH = stacked ? buttonH * static_cast<double>(buttons.size()) : buttonH;
  double height = pad + titleText->height() + 10 + messageText->height() + pad + buttonsH;
  double top = 384 - height / 2;
  auto panel = d.newRoundedRect(group.get(), 512, 384, width, height, 18);
  panel->setFillColor(248, 248, 250, 245);
  panel->name = "alertPanel";
  group->insert(titleText);
  group->insert(messageText);
  titleText->name = "alertTitle";
  titleText->setFillColor(30, 30, 40);
  titleText->y = top + pad + titleText->height() / 2;
  messageText->name = "alertMessage";
  messageText->setFillColor(60, 60, 70);
  messageText->y = titleText->y + titleText->height() / 2 + 10 + messageText->height() / 2;

  double buttonsTop = top + height - buttonsH;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    double bw = stacked ? width : width / static_cast<double>(buttons.size());
    double bx = stacked ? 512 : 512 - width / 2 + bw * (static_cast<double>(i) + 0.5);
    double by = stacked ? buttonsTop + buttonH * (static_cast<double>(i) + 0.5) : buttonsTop + buttonH / 2;
    auto line = d.newRect(group.get(), bx, by - buttonH / 2, bw, 1);
    line->setFillColor(200, 200, 205);
    if (!stacked && i > 0) {
      auto sep = d.newRect(group.get(), bx - bw / 2, by, 1, buttonH);
      sep->setFillColor(200, 200, 205);
    }
    auto hit = d.newRect(group.get(), bx, by, bw, buttonH);
    hit->name = "alertButton" + std::to_string(i + 1);
    // The touch area itself is not drawn; being hit-testable keeps it pressable at alpha 0.
    hit->alpha = 0;
    hit->isHitTestable = true;
    // The ring starts on the last button, unless that one says no.
    hit->keyRole = i + 1 == buttons.size() && !cancels(buttons[i]) ? KeyRole::defaultButton : KeyRole::button;
    auto label = d.newText(group.get(), buttons[i], bx, by, "FuturaBT-Bold", 22);
    label->setFillColor(30, 110, 230);
    label->name = "alertButtonText" + std::to_string(i + 1);
    int index = static_cast<int>(i) + 1;
    // The listener belongs to a child of the group, so a strong pointer here would let the group
    // keep itself alive.
    std::weak_ptr<Group> weak = group;
    hit->addTouchListener([this, weak, index](const TouchEvent& e) {
      if (e.phase != TouchPhase::ended) return true;
      // The alert is looked up by its group at the time of the press, since its place in the list
      // shifts when an older one closes. A press on an alert already closed finds nothing.
      for (std::size_t a = 0; a < alerts_.size(); ++a)
        if (alerts_[a].group == weak.lock()) close(a, index);
      return true;
    });
  }
  alerts_.push_back({group, std::move(buttons), title, std::move(onComplete)});
}

std::string NativeUI::alertTitle() const { return alerts_.empty() ? "" : alerts_.back().title; }

std::vector<std::string> NativeUI::alertButtons() const {
  return alerts_.empty() ? std::vector<std::string>{} : alerts_.back().buttons;
}

// Buttons count from 1, as the callback receives them. A number out of range changes nothing and
// returns false.
bool NativeUI::pressAlertButton(int button) {
  if (alerts_.empty() || button < 1 || button > static_cast<int>(alerts_.back().buttons.size())) return false;
  close(alerts_.size() - 1, button);
  return true;
}

// With the buttons "Yes" and "No" this presses 2. If no label counts as a refusal, the alert stays
// open and the result is false.
bool NativeUI::pressCancel() {
  if (alerts_.empty()) return false;
  const auto& buttons = alerts_.back().buttons;
  auto found = std::find_if(buttons.begin(), buttons.end(), cancels);
  if (found == buttons.end()) return false;
  close(alerts_.size() - 1, static_cast<int>(found - buttons.begin()) + 1);
  return true;
}

void NativeUI::close(std::size_t index, int button) {
  // A copy, taken out of the list before the callback runs: the callback may open another alert,
  // which changes the list.
  Alert alert = alerts_[index];
  alerts_.erase(alerts_.begin() + static_cast<long>(index));
  alert.group->removeSelf();
  platform_.trace("alert", "press", "\"title\":" + json(alert.title) + ",\"button\":" + std::to_string(button));
  if (alert.onComplete) alert.onComplete(button);
}

std::shared_ptr<TextField> NativeUI::newTextField(double x, double y, double width, double height, double fontSize,
                                                  TextAlign align) {
  auto field = std::make_shared<TextField>();
  field->name = "textField";
  field->x = x;
  field->y = y;
  platform_.systemLayer()->insert(0, field);  // alerts stay in front of every field
  Display& d = platform_.display();
  field->box_ = d.newRoundedRect(field.get(), 0, 0, width, height, 8);
  field->box_->setFillColor(255, 255, 255);
  field->box_->strokeWidth = 2;
  field->box_->name = "textFieldBox";
  // Made before the label, so that the highlight lies behind the text.
  field->selectionMark_ = d.newRect(field.get(), 0, 0, 0, height * 0.7);
  field->selectionMark_->name = "textFieldSelection";
  field->selectionMark_->setFillColor(170, 200, 255);
  field->selectionMark_->isVisible = false;
  // A font size of 0 or less is derived from the box: a height of 40 gives 22.
  double size = fontSize > 0 ? fontSize : height * 0.55;
  field->label_ = d.newText(field.get(), "", 0, 0, "Futura-Light", size);
  // The label's anchor follows the alignment, so the text grows from its side of the box.
  field->label_->anchorX = align == TextAlign::left ? 0 : align == TextAlign::center ? 0.5 : 1;
  // Left and right alignment keep 12 units from the box's edge: in a box 200 wide, left-aligned
  // text starts at -88.
  field->label_->x = align == TextAlign::left ? -width / 2 + 12 : align == TextAlign::center ? 0 : width / 2 - 12;
  field->label_->setFillColor(20, 20, 30);
  field->label_->name = "textFieldText";
  // Has no parent, as it serves only to measure the text before the caret; it needs the label's
  // font and size for the widths to agree.
  field->beforeCaret_ = d.newText(nullptr, "", 0, 0, "Futura-Light", size);
  // As tall as the text's capitals and a little more, not as the box: a small text in a tall
  // box would stand beside a bar several times its height.
  field->caretMark_ = d.newRect(field.get(), 0, 0, 2, std::min(height * 0.6, size * 1.1));
  field->caretMark_->name = "textFieldCaret";
  field->caretMark_->setFillColor(40, 90, 230);
  field->caretMark_->isVisible = false;
  // Weak, because the box that holds the listener is itself a child of the field.
  std::weak_ptr<TextField> weak = field;
  field->box_->addTouchListener([this, weak](const TouchEvent& e) {
    if (e.phase == TouchPhase::began) setKeyboardFocus(weak.lock());
    return true;
  });
  fields_.push_back(field);
  field->refresh(platform_.getTimer());
  return field;
}

void NativeUI::notify(TextField& field, TextFieldEvent::Phase phase, const std::string& typed) {
  platform_.trace("textField", textPhaseName(phase), "\"text\":" + json(field.text()));
  if (!field.onEvent) return;
  auto handler = field.onEvent;  // it may replace itself
  handler({phase, field.text(), typed});
}

void NativeUI::setKeyboardFocus(const std::shared_ptr<TextField>& field) {
  auto old = focus_.lock();
  // Giving the keyboard to the field that has it, or to none when none has it, sends no events.
  if (old == field) return;
  // Set before the handlers run, so that a handler of the old field's ended event already sees the
  // new holder. The old field hears ended before the new one hears began.
  focus_ = field;
  if (old && !old->removed()) {
    old->focused_ = false;
    old->refresh(platform_.getTimer());
    notify(*old, TextFieldEvent::ended);
  }
  if (field && !field->removed()) {
    field->focused_ = true;
    field->refresh(platform_.getTimer());
    notify(*field, TextFieldEvent::began);
  }
}

bool NativeUI::wantsTextInput() const {
  auto f = focus_.lock();
  // A removed field can live on while someone still holds a pointer to it, so the lock alone is
  // not enough.
  return f && !f->removed();
}

std::shared_ptr<TextField> NativeUI::focusedField() const {
  auto f = focus_.lock();
  return f && !f->removed() ? f : nullptr;
}

void NativeUI::typeText(const std::string& utf8) {
  auto f = focus_.lock();
  if (!f || f->removed() || utf8.empty()) return;
  if (!isValidUtf8(utf8)) {
    std::cout << "Text field: typed bytes that are not UTF-8 text are dropped" << std::endl;
    return;
  }
  // Emptied before the room is worked out, so that the replacement has the whole limit to itself.
  if (f->allSelected()) f->place("", 0);  // typed over the selection
  const std::string& t = f->text();
  // Only what still fits is taken: with a limit of 10 and 8 bytes present, "abc" becomes "ab". The
  // min keeps the unsigned subtraction from wrapping round.
  const std::string typed = f->maxBytes() == 0 ? utf8 : cutUtf8(utf8, f->maxBytes() - std::min(f->maxBytes(), t.size()));
  if (typed.empty()) return;
  const std::size_t caret = f->caret();
  f->place(t.substr(0, caret) + typed + t.substr(caret), caret + typed.size());
  notify(*f, TextFieldEvent::editing, typed);
}

void NativeUI::backspace() {
  auto f = focus_.lock();
  if (!f || f->removed() || f->caret() == 0) return;
  if (f->allSelected()) {
    f->place("", 0);
    notify(*f, TextFieldEvent::editing);
    return;
  }
  std::string before = f->text().substr(0, f->caret());
  eraseLastCharacter(before);
  f->place(before + f->text().substr(f->caret()), before.size());
  notify(*f, TextFieldEvent::editing);
}

// Replaces the whole text and caret at once, then works out by comparison what was typed, as the
// event has to carry it. A pure deletion reports an empty string.
void NativeUI::editText(const std::string& text, std::size_t caret) {
  auto f = focus_.lock();
  if (!f || f->removed()) return;
  if (!isValidUtf8(text)) {
    std::cout << "Text field: an edit that is not UTF-8 text is dropped" << std::endl;
    return;
  }
  const std::string old = f->text();
  f->place(f->maxBytes() == 0 ? text : cutUtf8(text, f->maxBytes()), caret);
  if (f->text() == old) return;  // the caret moved, nothing was typed
  // What was typed: the new text between the parts it shares with the old at either end, in
  // whole characters.
  const std::string& now = f->text();
  // Bytes can agree in the middle of a character: "é" (C3 A9) and "è" (C3 A8) share their first
  // byte. Stepping back to a character's start reports "è" whole.
  auto startsCharacter = [&now](std::size_t at) {
    return at >= now.size() || (static_cast<unsigned char>(now[at]) & 0xC0) != 0x80;
  };
  std::size_t same = 0;
  while (same < old.size() && same < now.size() && old[same] == now[same]) ++same;
  while (same > 0 && !startsCharacter(same)) --same;
  std::size_t tail = 0;
  // From "cat" to "cart" the shared start is 2 and the shared end 1, which leaves "r". The tail
  // may not reach into the shared start, or "aa" to "aaa" would count the same letters twice.
  while (tail < old.size() - same && tail < now.size() - same && old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  while (tail > 0 && !startsCharacter(now.size() - tail)) --tail;
  notify(*f, TextFieldEvent::editing, now.substr(same, now.size() - same - tail));
}

// The field keeps the keyboard; a handler that wants it closed has to move the focus itself.
void NativeUI::submit() {
  auto f = focus_.lock();
  if (f && !f->removed()) notify(*f, TextFieldEvent::submitted);
}

void NativeUI::cancelEditing() {
  auto f = focusedField();
  if (!f) return;
  notify(*f, TextFieldEvent::cancelled);
  // The handler may already have passed the keyboard on, and that choice stands. Otherwise letting
  // go sends ended after cancelled.
  if (focusedField() == f) setKeyboardFocus(nullptr);
}

void NativeUI::moveCaret(CaretMove move) {
  auto f = focusedField();
  if (!f) return;
  const std::string& t = f->text();
  std::size_t at = f->caret();
  if (f->allSelected()) {
    // The selection ends at the side the key points to, as desktop fields do.
    at = move == CaretMove::left || move == CaretMove::home ? 0 : t.size();
  } else if (move == CaretMove::home) {
    at = 0;
  } else if (move == CaretMove::end) {
    at = t.size();
  } else if (move == CaretMove::left && at > 0) {
    do --at;
    while (at > 0 && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80);
  } else if (move == CaretMove::right && at < t.size()) {
    do ++at;
    while (at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80);
  }
  // Also ends the selection. No editing event follows, as the text stays the same.
  f->place(t, at);
  // Moves the mark at once instead of at the next update().
  f->refresh(platform_.getTimer());
}

void NativeUI::pressReturn() {
  if (!alerts_.empty())
    pressAlertButton(static_cast<int>(alerts_.back().buttons.size()));
  else
    submit();
}

bool NativeUI::openURL(const std::string& url) {
  auto colon = url.find(':');
  std::string scheme = colon == std::string::npos ? "" : url.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Refuses spaces and control characters. The cast keeps bytes from 0x80 up from counting as
  // negative and so as below a space.
  bool printable = std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  bool web = (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
  bool allowed = printable && (web || scheme == "mailto");
  if (!allowed) {
    std::cout << "WARNING: refused to open \"" << url << "\": only http, https and mailto addresses are opened" << std::endl;
    platform_.trace("url", "refused", "\"url\":" + json(url));
    return false;
  }
  platform_.trace("url", "open", "\"url\":" + json(url));
  // With no opener set, an accepted address counts as opened.
  return urlOpener_ ? urlOpener_(url) : true;
}

void NativeUI::update(double now) {
  // Fields are forgotten here and nowhere else, so between updates the list can still hold dead or
  // removed ones; hasTextFields() therefore checks each entry itself.
  std::erase_if(fields_, [](const auto& w) {
    auto f = w.lock();
    return !f || f->removed();
  });
  for (auto& w : fields_)
    if (auto f = w.lock()) f->refresh(now);
}

bool NativeUI::hasTextFields() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const std::weak_ptr<TextField>& w) {
    auto f = w.lock();
    return f && !f->removed();
  });
}

}  // namespace platform
