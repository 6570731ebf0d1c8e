// Must not compile with GCC: a wait condition that owns a string would be destroyed twice.
#include <string>

#include "engine/task.h"

bs::engine::Task waitForName(std::string name) {
    co_await bs::engine::WaitUntil{[name] { return name.empty(); }};
}
