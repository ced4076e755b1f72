// The catalogue list file's shared Reward and Stars definitions by Name;
// tracks refer to them with their Template attribute. Nodes of the list
// file's document, alive while the catalogue loads.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

using CatalogueTemplates = std::map<std::string, pugi::xml_node, std::less<>>;
