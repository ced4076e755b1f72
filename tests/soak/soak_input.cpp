#include "tests/soak/soak_input.h"

#include <algorithm>
#include <cstdio>

namespace soak {
namespace {

// A host key code and the Windows-1251 character it types (0: none), as
// the main window sends it after the key.
struct KeyRow {
  int32_t code;
  uint16_t character;
};

// The keys the game reads: Esc, Tab, Enter, Space, the arrows, digit 1
// (the shop's back), R, Z, the numeric pad's Enter and the menu key.
constexpr KeyRow kGameKeys[] = {{1, 27}, {2, 9},  {4, 13},    {8, 32},    {9, 0},  {10, 0}, {11, 0},
                                {12, 0}, {14, '1'}, {40, 'r'}, {48, 'z'}, {71, 13}, {127, 0}};
// Some others: Backspace, Shift, Control, F1 and F10, and the letters and
// digits (codes 23-48 and 13-22), which type.
constexpr KeyRow kOtherKeys[] = {{3, 8}, {5, 0}, {6, 0}, {49, 0}, {58, 0}};
constexpr int32_t kFirstLetter = 23, kLetters = 26, kFirstDigit = 13, kDigits = 10;
constexpr int32_t kBurstKeys[] = {1, 4, 40};  // Esc, Enter, R
constexpr int32_t kRunKeys[] = {9, 10, 11, 12, 48};  // the arrows and Z

// The chances of a frame, one in so many.
constexpr int32_t kKeyChance = 10;
constexpr int32_t kReleaseHeldChance = 20;
constexpr int32_t kMouseChance = 25;
constexpr int32_t kHoverChance = 40;
constexpr int32_t kBurstChance = 900;
constexpr int32_t kCalmChance = 1500;
constexpr int32_t kCalmFrames = 600;            // a calm spell lasts 1 to 4 times as long
constexpr int32_t kCalmMoveChance = 40;
constexpr int32_t kOtherKeyChance = 4;         // of key events: another key than the game's
constexpr int32_t kCyrillicChance = 8;          // of letters: typed on a Russian layout
constexpr int32_t kDragChance = 3;              // of mouse events starting: a drag, not a click
constexpr int32_t kDragStep = 32;               // pixels a frame, at most, either way

template <size_t N>
uint16_t characterIn(const KeyRow (&table)[N], int32_t code) {
  for (const KeyRow& row : table)
    if (row.code == code) return row.character;
  return 0;
}

uint64_t splitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t rotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::string describe(const std::vector<InputEvent>& events) {
  std::string text;
  char item[40];
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::kKey: std::snprintf(item, sizeof item, "k%d%c", e.a, e.pressed ? '+' : '-'); break;
      case InputEvent::kButton: std::snprintf(item, sizeof item, "b%d,%d%c", e.a, e.b, e.pressed ? '+' : '-'); break;
      case InputEvent::kMotion: std::snprintf(item, sizeof item, "m%d,%d", e.a, e.b); break;
      case InputEvent::kCharacter: std::snprintf(item, sizeof item, "c%d", e.a); break;
    }
    if (!text.empty()) text += ' ';
    text += item;
  }
  return text;
}

RandomInput::RandomInput(uint64_t seed, int32_t width, int32_t height)
    : width_(width), height_(height), pointerX_(width / 2), pointerY_(height / 2) {
  for (uint64_t& word : state_) word = splitMix(seed);
}

// xoshiro256**: small, fast and the same on every machine.
uint64_t RandomInput::next() {
  const uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotateLeft(state_[3], 45);
  return result;
}

int32_t RandomInput::below(int32_t bound) { return int32_t(next() % uint64_t(bound)); }

bool RandomInput::chance(int32_t oneIn) { return below(oneIn) == 0; }

void RandomInput::nextFrame(std::vector<InputEvent>& out) {
  out.clear();
  if (calmLeft_ > 0) {
    calmFrame(out);
    return;
  }
  if (chance(kCalmChance)) {
    calmLeft_ = kCalmFrames + below(3 * kCalmFrames);
    if (dragging_) mouseEvent(out);
    calmFrame(out);
    return;
  }
  if (burstLeft_ > 0) {
    burstEvent(out);
  } else if (chance(kBurstChance)) {
    burstKey_ = kBurstKeys[below(int32_t(std::size(kBurstKeys)))];
    burstLeft_ = 3 + below(7);
    burstWait_ = 0;
    burstEvent(out);
  }
  if (!held_.empty() && chance(kReleaseHeldChance)) {
    out.push_back({InputEvent::kKey, held_.front(), 0, false});
    held_.erase(held_.begin());
  }
  if (chance(kKeyChance)) {
    int32_t code;
    if (!chance(kOtherKeyChance)) {
      code = kGameKeys[below(int32_t(std::size(kGameKeys)))].code;
    } else {
      const int32_t pick = below(int32_t(std::size(kOtherKeys)) + kLetters + kDigits);
      code = pick < int32_t(std::size(kOtherKeys)) ? kOtherKeys[pick].code
             : pick < int32_t(std::size(kOtherKeys)) + kLetters
                 ? kFirstLetter + pick - int32_t(std::size(kOtherKeys))
                 : kFirstDigit + pick - int32_t(std::size(kOtherKeys)) - kLetters;
    }
    keyEvent(out, code);
  }
  if (dragging_) {
    pointerX_ = std::clamp(pointerX_ + below(2 * kDragStep + 1) - kDragStep, 0, width_ - 1);
    pointerY_ = std::clamp(pointerY_ + below(2 * kDragStep + 1) - kDragStep, 0, height_ - 1);
    out.push_back({InputEvent::kMotion, pointerX_, pointerY_, false});
  } else if (chance(kHoverChance)) {
    pointerX_ = below(width_);
    pointerY_ = below(height_);
    out.push_back({InputEvent::kMotion, pointerX_, pointerY_, false});
  }
  if (chance(kMouseChance)) mouseEvent(out);
}

// A held key goes up; another goes down and types its character.
void RandomInput::keyEvent(std::vector<InputEvent>& out, int32_t code) {
  const auto held = std::find(held_.begin(), held_.end(), code);
  if (held != held_.end()) {
    held_.erase(held);
    out.push_back({InputEvent::kKey, code, 0, false});
    return;
  }
  held_.push_back(code);
  press(out, code);
}

void RandomInput::press(std::vector<InputEvent>& out, int32_t code) {
  out.push_back({InputEvent::kKey, code, 0, true});
  uint16_t character = characterIn(kGameKeys, code) | characterIn(kOtherKeys, code);
  if (code >= kFirstLetter && code < kFirstLetter + kLetters)
    character = chance(kCyrillicChance) ? uint16_t(0xE0 + below(32)) : uint16_t('a' + code - kFirstLetter);
  if (code >= kFirstDigit && code < kFirstDigit + kDigits) character = uint16_t('0' + code - kFirstDigit);
  if (character) out.push_back({InputEvent::kCharacter, character, 0, true});
}

// A click, or the start or the end of a drag, at a random point.
void RandomInput::mouseEvent(std::vector<InputEvent>& out) {
  if (dragging_) {
    dragging_ = false;
    out.push_back({InputEvent::kButton, pointerX_, pointerY_, false});
    return;
  }
  pointerX_ = below(width_);
  pointerY_ = below(height_);
  out.push_back({InputEvent::kButton, pointerX_, pointerY_, true});
  if (chance(kDragChance))
    dragging_ = true;
  else
    out.push_back({InputEvent::kButton, pointerX_, pointerY_, false});
}

// One press and release of the burst's key every few frames.
void RandomInput::burstEvent(std::vector<InputEvent>& out) {
  if (burstWait_ > 0) {
    --burstWait_;
    return;
  }
  tap(out, burstKey_);
  --burstLeft_;
  burstWait_ = 1 + below(6);
}

// A calm frame: the held keys go up one a frame, and now and then a move
// of the runner, so that a run goes on long enough to reach its wall or
// its finish.
void RandomInput::calmFrame(std::vector<InputEvent>& out) {
  --calmLeft_;
  if (!held_.empty()) {
    out.push_back({InputEvent::kKey, held_.front(), 0, false});
    held_.erase(held_.begin());
  }
  if (chance(kCalmMoveChance)) tap(out, kRunKeys[below(int32_t(std::size(kRunKeys)))]);
}

// A press and release, the key let go first when it was down.
void RandomInput::tap(std::vector<InputEvent>& out, int32_t code) {
  const auto held = std::find(held_.begin(), held_.end(), code);
  if (held != held_.end()) {
    held_.erase(held);
    out.push_back({InputEvent::kKey, code, 0, false});
  }
  press(out, code);
  out.push_back({InputEvent::kKey, code, 0, false});
}

}  // namespace soak
