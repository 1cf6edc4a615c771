// The one record of shared state that every part of the game reads and writes
// directly: the program-wide values and the main window's shared variables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/rules.h"

namespace tomiro {

struct SpotRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct GameState {
  // ---- program-wide values
  std::string APP_PATH;  // the program's folder, ending in '/'
  std::string DATA_PATH;  // the ranking file's folder, ending in '/' (LOAD_SCORE)
  std::int32_t ORG_X = 0;
  std::int32_t ORG_Y = 0;
  std::int16_t FONT_9 = 9, FONT_10 = 10, FONT_12 = 12, FONT_14 = 14, FONT_16 = 16,
               FONT_18 = 18, FONT_20 = 20, FONT_22 = 22, FONT_36 = 36, FONT_48 = 48;
  bool SOUND_ON = false;
  std::int16_t CAST_NUM = 0;
  std::int16_t GET_NUM = 0;
  std::int16_t TOTAL_KG = 0;
  std::int16_t MAX_CM = 0;
  std::int16_t BASS_CM = 0;
  std::int16_t BIG_GET = 0;
  std::int16_t PLACE_NUM = 0;
  std::int16_t LURE_NUM = 0;
  std::int32_t SINK_SPEED = kSinkSpeeds[0];
  std::int16_t SERCH_NUM = kSearchesAtStart;
  bool GAME_END = false;
  std::array<std::int16_t, 6> RANK_KG{};      // 1..5 used
  std::array<std::string, 6> RANK_NAME{};     // 1..5 used
  std::int16_t RANK_POS = 0;
  // The ranking as this run last found or left it in the file: a save that
  // finds another one there was overtaken by another run.
  std::array<std::int16_t, 6> DISK_KG{};
  std::array<std::string, 6> DISK_NAME{};
  // The ranking file could not be read (not for its content) or put aside:
  // this run never writes it.
  bool RANK_FILE_KEPT = false;

  // ---- per-cast flags of the main window (SET_INIT clears them)
  bool CAST_ARMED = false;
  bool CAST_SWING = false;
  bool EXTRA_PRESS = false;
  bool LINE_RELEASE = false;
  bool LURE_IN_WATER = false;
  bool LURE_ON_BOTTOM = false;
  bool BITE_SEEN = false;
  bool REELING_IN = false;
  bool BASS_HOOKED = false;
  bool BASS_RISING = false;
  bool BASS_LANDED = false;
  bool INPUT_LOCK = false;
  PullType PULL_TYPE = PullType::InAndUp;

  // ---- geometry of the lure and the bass (not cleared by SET_INIT)
  float LURE_X = 0.0f;
  float LURE_Y = 0.0f;
  std::int32_t BASS_W = 0;
  std::int32_t BASS_H = 0;
  std::int16_t FIGHT_TICK = 0;
  std::array<SpotRecord, 5> BASS_SPOT{};

  // ---- fight animation geometry (main window)
  std::int32_t RIZE_Y = 0, RIZE_W = 0, RIZE_H = 0;
  std::int32_t GET_Y = 0, GET_W = 0, GET_H = 0;
  std::int16_t RIZE_TICK = 0;
};

}  // namespace tomiro
