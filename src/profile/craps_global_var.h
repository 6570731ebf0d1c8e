// A small process-wide store of boxed values by text key ("betvaluelevel" and the like).
#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "profile/craps_game_var.h"

namespace bs {

class Craps_GlobalVar {
public:
    // The value under the key, or the default when the key is absent. A value of another
    // type is a mistake of the caller: it is logged and the default is given.
    template <class T>
    static T Get(std::string_view varName, T defaultValue) {
        const auto it = values().find(varName);
        if (it == values().end()) return defaultValue;
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        CrapsGameVar::LogString("Craps_GlobalVar: \"" + std::string(varName) + "\" holds another type");
        return defaultValue;
    }
    static std::string Get(std::string_view varName, const char* defaultValue) {
        return Get<std::string>(varName, std::string(defaultValue));
    }

    // Adds or replaces the value; text literals are kept as std::string.
    template <class T>
    static void Set(std::string_view varName, T value) {
        if constexpr (std::is_convertible_v<T, const char*>)
            values().insert_or_assign(std::string(varName), std::any(std::string(value)));
        else
            values().insert_or_assign(std::string(varName), std::any(std::move(value)));
    }

    static bool Has(std::string_view varName) { return values().find(varName) != values().end(); }
    static void Clear() { values().clear(); }

private:
    static std::map<std::string, std::any, std::less<>>& values() {
        static std::map<std::string, std::any, std::less<>> store;
        return store;
    }
};

}  // namespace bs
