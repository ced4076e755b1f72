// The game's unset number: data files and loaders write 3.4e38 for a
// numeric value that is not given, and any value above 3.4e37 counts as
// unset (also one that narrowing to float turned into infinity).
#pragma once

inline constexpr double kUnsetValue = 3.4e38;
// The same, narrowed to float, for the float fields that loaders fill.
inline constexpr float kUnsetFloat = float(kUnsetValue);

constexpr bool isUnsetValue(float value) { return value > 3.4e37f; }
