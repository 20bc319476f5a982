#pragma once
// The game-over screen of Classic and Arcade beside the score: rank, best score, share button,
// and the spring of "G A M E  O V E R".
#include <functional>
#include <memory>

#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "platform/Platform.h"
#include "records/Highscores.h"
#include "platform/DisplayObject.h"
#include "platform/Resources.h"

namespace hexlume {

// What the game-over screen adds beside the score: the rank, the best score under it with its
// "B E S T" label, and the share button with its larger touch zone. All start hidden.
struct GameOverDisplay {
  std::shared_ptr<platform::Text> rankText, bestText, bestLabel;
  std::shared_ptr<platform::Sprite> shareButton;
  std::shared_ptr<platform::Image> shareZone;
};
// Placed against the score text's top-right corner. The share zone calls onShare on a touch,
// except while another overlay is open; scaleForPhone enlarges button and zone on phones.
GameOverDisplay buildGameOverDisplay(platform::Platform& p, platform::Group* parent,
                                     const std::shared_ptr<const platform::ImageSheet>& sheet,
                                     const platform::Text& scoreText, const DeviceLayout& device, const GameFlags& flags, bool scaleForPhone,
                                     std::function<void()> onShare);

// The place the finished game took in its table, shown in the rank text.
void showRank(platform::Text& rankText, const platform::Text& scoreText, int place);
// The better of this score and the table's first, with its label: under the score, or, given
// lineEnd, on the score's line after it (on a phone, where the board reaches up beside the
// score and would run under a second line).
void showBest(platform::Text& bestText, platform::Text& bestLabel, const platform::Text& scoreText,
              const platform::DisplayObject* lineEnd, const HighscoreTable& table, long long score);
// "G A M E  O V E R" springs up from a tenth of its size.
void popUpGameOver(platform::Platform& p, const std::shared_ptr<platform::Text>& gameOverText);

}  // namespace hexlume
