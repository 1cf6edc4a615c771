// Frame composition on the stage and presentation on the playfield.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::core {

// Clears the stage and draws angler pose n with its feet (the braced feet with
// the fighting pose).
void composeFrame(Game& g, int pose);
// Copies the whole stage onto the playfield at scene point (0, 240).
void present(Game& g);
// The stage cleared to the place's background and presented: no angler,
// lure or line.
void presentBareStage(Game& g);
// Draws the current lure as a sprite at (x, y) on the stage.
void drawLure(Game& g, double x, double y);
// The standing angler, presented: clear, pose 0, feet 0, present.
void presentStandingAngler(Game& g);
// Makes a place's background the stage's background picture and clears the
// stage with it.
void setPlaceBackground(Game& g, int place);

}  // namespace tomiro::core
