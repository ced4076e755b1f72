/*
 * Holds the game's 16 Steam achievements, each at the index equal to its id, with the name Steam
 * knows it by, a default display name, an empty description and not achieved; the stats callback
 * overwrites all but the id and the name.
 */
#include "extensions/steam/steam_achievement_record.h"

SteamAchievementRecord g_steamAchievementTable[kSteamAchievementCount] = {
    {0, "SERJEANT", "Serjeant", "", false},
    {1, "LIEUTENANT", "Lieutenant", "", false},
    {2, "CAPTAIN", "Captain", "", false},
    {3, "COLONEL", "Colonel", "", false},
    {4, "GENERAL", "General", "", false},
    {5, "MISER", "Miser", "", false},
    {6, "BUYER", "Buyer", "", false},
    {7, "RICH_BUYER", "Rich Buyer", "", false},
    {8, "SPENDER", "Spender", "", false},
    {9, "RUNNER", "Runner", "", false},
    {10, "SPRINTER", "Sprinter", "", false},
    {11, "DISTANCE_RUNNER", "Distance runner", "", false},
    {12, "MARATHON_RUNNER", "Marathon runner", "", false},
    {13, "UNLUCKY", "Unlucky", "", false},
    {14, "FECKLES", "Feckles", "", false},
    {15, "DEATHLOVER", "Deathlover", "", false},
};
