/*
 * Builds a shop item from its XML element, with the item's price.
 */
#include "module/game/world/catalogue/shop_item.h"

#include "module/game/world/base/xml_attributes.h"

// The price comes from the element's Price attribute, read as an integer.
ShopItem::ShopItem(const pugi::xml_node& element)
    : GameObject(element, kShopItem), price_(readInt(element.attribute("Price"))) {}
