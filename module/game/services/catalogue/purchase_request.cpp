/*
 * Packs the purchase dialog's arguments into a PurchaseRequest, moving each string into its field.
 */
#include "module/game/services/catalogue/purchase_request.h"

#include "module/game/base/rounding.h"

PurchaseRequest PurchaseRequest::fromDialogArguments(std::string itemName, std::string displayName,
                                                     std::string description, std::string pictureName, float price,
                                                     bool owned, std::string group) {
  PurchaseRequest request;
  request.imageName = std::move(pictureName);
  request.itemName = std::move(itemName);
  request.group = std::move(group);
  request.description = std::move(description);
  request.caption = std::move(displayName);
  request.owned = owned;
  // The test cases show this cuts toward zero, clamps values outside the int32 range and turns NaN
  // into 0.
  request.price = truncateToInt32(price);
  return request;
}
