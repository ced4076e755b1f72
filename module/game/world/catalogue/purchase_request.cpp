#include "module/game/world/catalogue/purchase_request.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero; a price beyond the 32-bit range (or not a
// number) is held at the nearest bound instead of converting undefined.
int32_t truncatedPrice(float price) {
  if (std::isnan(price)) return 0;
  if (price >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (price <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(price);
}

}  // namespace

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
  request.price = truncatedPrice(price);
  return request;
}
