// What a screen hands the purchase confirmation dialog when the player
// asks to buy a shop item. A plain carrier: the dialog copies every field
// and the screen drops the record as soon as the dialog is on screen.
#pragma once

#include <cstdint>
#include <string>

struct PurchaseRequest {
  // The item's picture: an image file, else a sprite frame of that name.
  std::string imageName;
  // The catalogue name of the item, handed back on confirmation.
  std::string itemName;
  // "TRICK", "CLOTHING" or "GADGETS": the dialog's layout and the answer.
  std::string group;
  std::string description;
  // The headline: the item's display name.
  std::string caption;
  // An owned item that is not a gadget gets no buy button.
  bool owned = false;
  int32_t price = 0;

  // The record of an openPurchaseDialog's arguments: the price in coins
  // truncated toward zero (149.9 is 149, never 150).
  static PurchaseRequest fromDialogArguments(std::string itemName, std::string displayName, std::string description,
                                             std::string pictureName, float price, bool owned, std::string group);
};
