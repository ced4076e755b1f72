// The shop categories and track groups by which the catalogue, the shop
// screens, the profile's shop data and the gadget slots name things.
#pragma once

inline constexpr char kCategoryTrick[] = "TRICK";
inline constexpr char kCategoryClothing[] = "CLOTHING";
inline constexpr char kCategoryGadgets[] = "GADGETS";

inline constexpr char kGroupStory[] = "STORY";
inline constexpr char kGroupBonus[] = "BONUS";
