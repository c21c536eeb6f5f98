// The score displays besides the counters themselves (cscorecounter.h): the two counters of the game,
// the number font and the pop-up pictures of tricks and bonuses.
//
//     GetCurrentScoreCounter()->Add(500);
//     ShowPopup("data/gfx/b_combo.xml");   // slides in from above, stays, slides back within 2 s
//
// The counters are made on first use and never deleted. A pop-up's sprite is held for 2100 ms by a
// CSpriteLifetime; its motion belongs to the time scheduler.
#pragma once

#include <string>

namespace tarn
{

class CFont;
class CScoreCounter;

CScoreCounter* GetCurrentScoreCounter();
CScoreCounter* GetBestScoreCounter();

// A new font (the caller's) filled from the OGF file; it has no picture when the file cannot be read.
CFont* LoadNumberFont(const std::string& file);

// The sprite file's picture, centred on x = 400, slides down from just above the screen to y = 125 (its
// centre) and back up within 2000 ms. Pop-ups less than 1000 ms apart stack: each stops under the
// previous one. A file the sprite factory gives no sprite for logs the warning "Couldn't load sprite: "
// and the name.
void ShowPopup(const std::string& file);

} // namespace tarn
