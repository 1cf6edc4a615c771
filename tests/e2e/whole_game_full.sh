#!/usr/bin/env bash
# The whole game with all twenty casts thrown and played out (on demand: it
# takes several minutes). Same arguments as whole_game.sh.
WHOLE_GAME_MODE=full
source "$(dirname "$0")/whole_game.sh"
