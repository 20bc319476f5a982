#include "panels/HelpPanel.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "panels/SidePanel.h"
#include "ui/Labels.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kCx = 512, kCy = 384;
constexpr Viewport kViewport{.x = 280, .y = 250, .width = 600, .height = 210};
// Phones see the slides larger, the enlarged window centred under the rules as the tablet's is.
constexpr double kPhoneViewerScale = 1.3;
constexpr double kPhoneViewerShift = -kViewport.width * (kPhoneViewerScale - 1) / 2;
// The tips below it, larger on phones as far as the screen's height lets them.
constexpr double kPhoneTipScale = 1.15;
constexpr double kShownX = 25, kHiddenOffset = 25, kClosedOffset = 175;
// The panel sheet's card inside its image, inset from its edges.
constexpr double kSheetInset = 1024 * 0.012;
constexpr double kLineStep = 25;

struct Slide {
  const char* frame;
  const char* name;
  const char* lines[2];
  double wrap;  // the explanation's width; 0: its lines are set one under the other as given
};
constexpr Slide kSlides[] = {
    {"pup02", "C O L O R  B O M B",
     {"S U R R O U N D I N G  T I L E S  C H A N G E", "T O  T A R G E T  C O L O R  F O R  3  B E A T S"}, 0},
    {"pup03", "S L O W  D O W N", {"S L O W E R  C O L O R  C H A N G E S  F O R  5  S E C", nullptr}, 360},
    {"pup04", "P O I N T S  X 2", {"D O U B L E  P O I N T S  F O R  5  S E C", nullptr}, 452},
    {"pup01", "B O N U S  T I M E", {"+ 1 0  S E C O N D S  ( C L A S S I C )", nullptr}, 400},
    {"pup05", "1 U P", {"O N E  M O R E  T R Y  ( A R C A D E )", nullptr}, 400},
    {"pup06", "C A T A P U L T", {"A D D  T I L E  T O  O P P O N E N T  F I E L D  ( V E R S U S )", nullptr}, 400},
};

}  // namespace

HelpPanel::HelpPanel(platform::Platform& platform, const DeviceLayout& device, SoundPlayer& sound)
    : p_(platform), device_(device), sound_(sound), slides_(platform) {}

double HelpPanel::closeThreshold() const { return device_.isPhoneClass() ? 300 : 200; }

std::shared_ptr<platform::Text> HelpPanel::text(platform::Group* parent, const std::string& s, double x, double y,
                                              double size, int grey, const std::string& name) {
  return sidePanelText(p_, parent, s, x, y, size, grey, name);
}

void HelpPanel::preload() {
  if (panel_) return;
  sheet_ = sprites::loadSheet(p_);
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& screen = p_.screen();
  const DeviceClass device = device_.deviceClass;
  const bool phone = device_.isPhoneClass();

  const double bgX = sidePanelX(device, kCx);
  panel_ = buildSidePanel(p_, "help", bgX, kHiddenOffset, life_([this](const TouchEvent& e) { return hide(e); }));

  text(panel_.get(), "H E L P", 280, 50, 50, 255, "helpTitle");
  auto rule = [&](double y) {
    auto line = d.newLine(panel_.get(), {280, y}, {880, y});
    line->name = "helpRule";
    line->strokeWidth = 1;
  };
  rule(122);
  text(panel_.get(), "P O W E R - U P S", 280, 140, 20 * (phone ? kPhoneTipScale : 1), 255, "helpHeading");

  auto content = d.newGroup(nullptr);
  content->name = "helpSlides";
  buildSlides(*content, phone);
  auto viewer = slides_.initialize(panel_.get(), kViewport, content);
  if (phone) {
    const double pivotX = kViewport.x, pivotY = kViewport.y + kViewport.height / 2;
    viewer->xScale = viewer->yScale = kPhoneViewerScale;
    viewer->x = pivotX + kPhoneViewerShift - kPhoneViewerScale * pivotX;
    viewer->y = pivotY - kPhoneViewerScale * pivotY;
  }
  // Blinds in the panel's black beside the window hide the neighbouring slides where they
  // would pass over the arrows; they stay inside the panel's background.
  const double bgLeft = bgX - 1400.0 / 2 - sidePanelWidening(screen) + 2 * kSheetInset;
  const double leftBlind = std::min(250.0, kViewport.x - viewer->contentToLocal(panel_->localToContent({bgLeft, 0})).x);
  for (auto [x, width] : {std::pair{kViewport.x - leftBlind, leftBlind}, std::pair{kViewport.x + kViewport.width, 200.0}}) {
    auto blind = d.newRect(viewer.get(), x + width / 2, kViewport.y + kViewport.height / 2, width, kViewport.height);
    blind->name = "helpBlind";
    blind->setFillColor(0, 0, 0);
  }

  auto arrow = [&](double x, double zoneX, double turn, const std::string& name, bool next) {
    auto image = d.newImageRect(panel_.get(), "img/PFEIL-help.png", 45, 145);
    image->name = name;
    image->x = x;
    image->y = 350;
    image->rotation = turn;
    auto zone = sprites::frameImage(p_, panel_.get(), sheet_, "btnHitzone", 200, 200);
    zone->name = name + "Zone";
    zone->x = zoneX;
    zone->y = 350;
    zone->keyRole = platform::KeyRole::button;
    zone->addTouchListener(life_([this, next](const TouchEvent& e) {
      if (!open_) return false;
      return next ? slides_.gotoNext(e) : slides_.gotoPrev(e);
    }));
  };
  const double leftShift = phone ? -80 : 0, rightShift = phone ? 50 : 0;
  arrow(200 + leftShift, 160 + leftShift, 0, "helpPrevButton", false);
  arrow(950 + rightShift, 990 + rightShift, 180, "helpNextButton", true);

  auto lower = d.newLine(panel_.get(), {280, 550}, {880, 550});
  lower->name = "helpRule";
  buildTips(isIos(device) && p_.device().pageAddress.empty(), phone ? kPhoneTipScale : 1);

  back_ = p_.display().newText(panel_.get(), "B A C K", 0, kCy + 75, kLightFont, 30);
  back_->name = "helpBackStrip";
  back_->keyRole = platform::KeyRole::button;  // pressed through the sheet beneath it
  panel_->onBack = life_([this] {
    if (!open_) return false;
    close();
    return true;
  });
  back_->rotation = -90;
  back_->x = device == DeviceClass::Android ? screen.minVisibleX + 80
             : phone             ? screen.minVisibleX + 100
                                 : kCx - 430 + back_->height() / 2;  // its left side on the line
}

// The platform wraps at any space, which in spaced capitals splits words between letters; the
// lines break here between words (two spaces) instead.
std::vector<std::string> HelpPanel::wrapWords(const std::string& s, double width, double size) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t from = 0;
  while (from <= s.size()) {
    std::size_t gap = s.find("  ", from);
    std::string word = s.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
    std::string longer = line.empty() ? word : line + "  " + word;
    auto probe = p_.display().newText(nullptr, longer, 0, 0, kLightFont, size);
    if (!line.empty() && probe->width() > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    probe->removeSelf();
    if (gap == std::string::npos) break;
    from = gap + 2;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void HelpPanel::buildSlides(platform::Group& content, bool phone) {
  platform::Display& d = p_.display();
  const double iconX = phone ? 80 : 70, textX = phone ? 170 : 150;
  for (int k = 0; k < static_cast<int>(std::size(kSlides)); ++k) {
    const Slide& s = kSlides[k];
    auto slide = d.newGroup(&content);
    slide->name = "helpSlide" + std::to_string(k);
    slide->x = kViewport.width * k;
    auto base = d.newImageRect(slide.get(), "img/icon-basis-weiss.png", 125, 148);
    base->name = "helpIconBase";
    base->x = iconX;
    base->y = 105;
    auto icon = sprites::frameImage(p_, slide.get(), sheet_, s.frame, 150, 173);
    icon->x = iconX;
    icon->y = 105;
    text(slide.get(), s.name, textX, 68, 20, 255, "helpSlideName");
    std::vector<std::string> lines;
    for (const char* line : s.lines)
      if (line) lines.push_back(line);
    if (s.wrap > 0) lines = wrapWords(lines.front(), s.wrap, 20);
    double y = 68;
    for (const std::string& line : lines) text(slide.get(), line, textX, y += kLineStep, 20, 200, "helpSlideText");
  }
}

void HelpPanel::buildTips(bool multitaskingGestures, double scale) {
  text(panel_.get(), "T I P S", 280, 570, 20 * scale, 255, "helpTips");
  // Lines of one tip lie a line apart, tips a little more; enlarged, they start a little
  // higher so that the last one still ends on the screen.
  const double size = 24 * scale, line = 25 * scale, gap = 35 * scale;
  double y = scale > 1 ? 600 : 610;
  inputTips_[0] = text(panel_.get(), "D O  C O M B O S  B Y  T A P P I N G  M U L T I P L E", 280, y, size, 200, "helpTip");
  inputTips_[1] = text(panel_.get(), "T I L E S  S I M U L T A N E O U S L Y", 280, y += line, size, 200, "helpTip");
  // The four-finger gestures that swallow a combo are the iPad's, switched off in its own
  // settings app; anywhere else the two lines would send the player looking for nothing. Before
  // a monitor the same two lines name the menu keys instead (nameTheKeys).
  if (multitaskingGestures || device_.monitor) {
    inputTips_[2] =
        text(panel_.get(), "D I S A B L E  M U L T I T A S K I N G  G E S T U R E S", 280, y += gap, size, 200, "helpTip");
    inputTips_[3] = text(panel_.get(), "( S E T T I N G S  /  G E N E R A L )", 280, y += line, size, 200, "helpTip");
  }
  // Players who cannot tell the colours apart learn here that the game can mark them.
  text(panel_.get(), "S H A P E S  I N  O P T I O N S  M A R K  E V E R Y  C O L O R", 280, y += gap, size, 200,
       "helpShapesTip");
}

void HelpPanel::show() {
  if (!panel_) {
    std::cout << "popHelp: show before preload, building the panel now" << std::endl;
    preload();
  }
  if (device_.monitor) nameTheKeys();
  slideInSidePanel(p_, panel_, kShownX, kHiddenOffset, kSlideMs);
  open_ = true;
}

// Before a monitor there are no fingers and no multitasking gestures: the tips say how the
// keyboard makes a combo and works the menus, and with a pad plugged in how the pad does.
void HelpPanel::nameTheKeys() {
  const bool pad = p_.gamepads().connected() > 0;
  const std::array<const char*, 4> lines = {
      "D O  C O M B O S  B Y  P R E S S I N G  T I L E",
      "K E Y S  T O G E T H E R :  W E R T Y  A S D F G H  Z X C V B",
      pad ? "P A D :  H O L D  R B ,  M A R K  T I L E S  W I T H  A ," : "A R R O W S  A N D  T A B  M O V E ,  R E T U R N  P R E S S E S ,",
      pad ? "L E T  G O  O F  R B :  A L L  A R E  T A P P E D  A T  O N C E" : "E S C A P E  G O E S  B A C K ,  P  P A U S E S"};
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (inputTips_[i]) inputTips_[i]->setText(lines[i]);
}

bool HelpPanel::hide(const TouchEvent& event) {
  if (!open_) return false;
  if (event.phase != TouchPhase::began || event.x >= closeThreshold()) return true;
  close();
  return true;
}

void HelpPanel::close() {
  if (!open_) return;
  open_ = false;
  flashLabel(p_.transition(), back_, 0.5);
  p_.transition().to(panel_, {.x = sidePanelAwayX(p_, kClosedOffset)},
                     {.time = kSlideMs, .easing = Easing::outExpo, .onComplete = life_([this] {
                        if (!open_) panel_->isVisible = false;
                      })});
  sound_.playTapTone();
}

}  // namespace hexlume
