/*
 * Reads the shared entry attributes, then the item's Price as an integer.
 */
#include "module/game/services/catalogue/shop_item.h"

#include "module/game/base/xml_attributes.h"

ShopItem::ShopItem(const pugi::xml_node& element)
    : GameObject(element, kShopItem), price_(readInt(element.attribute("Price"))) {}
