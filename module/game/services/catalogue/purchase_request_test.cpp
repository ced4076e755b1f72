// The record a shop screen hands the purchase dialog.
#include "module/game/services/catalogue/purchase_request.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// A default-constructed record has empty strings, is not owned and has price 0.
TEST(PurchaseRequestTest, ANewRecordIsEmptyNotOwnedAndFree) {
  const PurchaseRequest request;
  EXPECT_TRUE(request.imageName.empty() && request.itemName.empty() && request.group.empty() &&
              request.description.empty() && request.caption.empty());
  EXPECT_FALSE(request.owned);
  EXPECT_EQ(request.price, 0);
}

// The argument order differs from the field order: displayName fills caption and pictureName fills
// imageName. 149.9 becomes 149.
TEST(PurchaseRequestTest, TheDialogArgumentsFillEveryField) {
  const PurchaseRequest request =
      PurchaseRequest::fromDialogArguments("flip", "Flip", "A flip.", "flip_shop.png", 149.9f, true, "TRICK");
  EXPECT_EQ(request.itemName, "flip");
  EXPECT_EQ(request.caption, "Flip");
  EXPECT_EQ(request.description, "A flip.");
  EXPECT_EQ(request.imageName, "flip_shop.png");
  EXPECT_EQ(request.group, "TRICK");
  EXPECT_TRUE(request.owned);
  EXPECT_EQ(request.price, 149);
}

// Truncation goes toward zero for both signs (-2.7 gives -2, -0.5 gives 0). ±3e9 clamps to the
// int32 limits and NaN gives 0.
TEST(PurchaseRequestTest, ThePriceIsTruncatedTowardZero) {
  const std::pair<float, int32_t> cases[] = {
      {149.9f, 149}, {0.99f, 0},          {150.0f, 150},        {-0.5f, 0},
      {-2.7f, -2},   {3.0e9f, INT32_MAX}, {-3.0e9f, INT32_MIN}, {std::nanf(""), 0},
  };
  for (const auto& [price, coins] : cases)
    EXPECT_EQ(PurchaseRequest::fromDialogArguments("i", "", "", "", price, false, "GADGETS").price, coins) << price;
}

}  // namespace
