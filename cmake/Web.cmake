# The browser build (emscripten): stand-ins for the desktop's find_package results, and the
# flags every translation unit of the client needs.

# The WebAssembly features the client is built for: tail calls (the coroutines' symmetric
# transfer) and native exceptions; every current browser engine runs both.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fwasm-exceptions)
# emscripten's libc++ keeps coroutines in std::experimental; cmake/web/include maps <coroutine>.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)

# One thread: the browser's main thread runs the game, and the platform's events come to it.
add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only libraries from the build machine: only their own folders are put on the include
# path, never the system's whole /usr/include.
function(bs_web_headers target folder)
  find_path(BS_WEB_${folder}_ROOT ${folder} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(dir ${PROJECT_BINARY_DIR}/web-headers/${folder})
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${BS_WEB_${folder}_ROOT}/${folder} ${dir}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${dir})
  set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${dir})
endfunction()
bs_web_headers(nlohmann_json::nlohmann_json nlohmann)
# stb's headers are included by their own names, as pkg-config's stb gives them on the desktop.
# Their code is compiled here (the desktop links Debian's libstb).
find_path(BS_WEB_STB_DIR stb_truetype.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(bs_web_stb STATIC ${PROJECT_SOURCE_DIR}/cmake/web/stb_impl.cpp)
target_include_directories(bs_web_stb SYSTEM PUBLIC ${BS_WEB_STB_DIR})

# The assets are packed into the page's file system at this path.
set(BRIGHTSTAKE_ASSETS_DIR "/assets")
