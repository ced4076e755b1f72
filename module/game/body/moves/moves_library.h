// The loader of the moves library: reads "Moves_new.xml" and the move frame
// files once, with the archive "animations.dz" mounted while it runs (else
// the bare names resolve through the data folder's drives), into the
// move, reaction-group and transition registries, which live until free.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>

class MovesLibrary {
 public:
  // Makes the loader and loads the library.
  static MovesLibrary* load();
  // Frees the moves, then the reaction groups, then the transitions, then
  // the loader (which may be null). Run once at exit.
  static void free(MovesLibrary* library);
  // The library the game runs on, which the preloader loads: kept for the
  // life of the process. Another one (or null) frees the one before.
  static void setShared(MovesLibrary* library);
  static MovesLibrary* shared();

  // The whole load.
  void parse();

 private:
  MovesLibrary() = default;

  // The Taser values with their defaults.
  void readConfig(const pugi::xml_node& config);
  void readEventGroups(const pugi::xml_node& groups);
  void readReactionGroups(const pugi::xml_node& groups);
  // A move, unless it is a trick the catalogue does not list.
  void readMove(const pugi::xml_node& element);

  std::string file_ = "Moves_new.xml";
  // The event groups by name while loading.
  std::map<std::string, pugi::xml_node> eventGroups_;
};
