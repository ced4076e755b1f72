// The host's functions of the API record checked against their signatures
// in abi/qvo_api_functions.inc, the list the game module and the extensions
// call through: a function whose type drifts from its signature stops the
// build here instead of crashing the game.
#include <type_traits>

#include "abi/qvo_api_functions.h"
#include "common/apibind/api_slot_names.h"
#include "host/boot/api_functions.h"

namespace {

// A function, or a constant pointer to one (a name that shares another's
// function).
template <typename Declared>
using FunctionOf = std::remove_pointer_t<std::remove_cv_t<Declared>>;

#define QVO_API_SIGNATURE_CHECK(result, name, parameters, arguments)                   \
  static_assert(std::is_same_v<FunctionOf<decltype(::name)>, qvoapi::signature::name>, \
                "the host's " #name " differs from its signature in abi/qvo_api_functions.inc");
#define QVO_API_CALLED QVO_API_SIGNATURE_CHECK
#define QVO_API_FUNCTION QVO_API_SIGNATURE_CHECK
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED
#undef QVO_API_FUNCTION
#undef QVO_API_SIGNATURE_CHECK

// The list names every slot the host offers, in slot order.
constexpr const char* kListed[] = {
#define QVO_API_LISTED(result, name, parameters, arguments) #name,
#define QVO_API_CALLED QVO_API_LISTED
#define QVO_API_FUNCTION QVO_API_LISTED
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED
#undef QVO_API_FUNCTION
#undef QVO_API_LISTED
};

constexpr const char* kUnlisted[] = {
#define QVO_API_NOT_OFFERED(name) #name,
#include "host/boot/api_not_offered.inc"
#undef QVO_API_NOT_OFFERED
};

constexpr bool same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

constexpr bool unlisted(const char* name) {
  for (const char* other : kUnlisted)
    if (same(name, other)) return true;
  return false;
}

// A slot the host does not offer may still be listed: the game calls it
// and gets 0.
constexpr bool listCoversTheSlots() {
  size_t next = 0;
  for (const char* slot : kQvoApiSlotNames) {
    if (next < std::size(kListed) && same(kListed[next], slot))
      ++next;
    else if (!unlisted(slot))
      return false;
  }
  return next == std::size(kListed);
}
static_assert(listCoversTheSlots(), "abi/qvo_api_functions.inc must list every offered slot, in slot order");

}  // namespace
