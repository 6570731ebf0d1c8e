# The browser client: brightstake.js and brightstake.wasm, the packed assets (brightstake.data)
# and the page around them (index.html, web_shell.js, web_page.css), all in the build folder's
# web/ directory: static files any web server can serve.
set(BS_WEB_OUT ${PROJECT_BINARY_DIR}/web)
file(MAKE_DIRECTORY ${BS_WEB_OUT})
add_executable(brightstake web_main.cpp scenes.cpp online_autoplay.cpp)
target_include_directories(brightstake PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(brightstake PRIVATE
  bs_app_services bs_services
  bs_multiplayer_table bs_offline bs_home bs_multiplayer_lobby bs_net_client bs_presentation bs_profile
  bs_platform_web bs_engine bs_warnings)
set_target_properties(brightstake PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${BS_WEB_OUT})
set(BS_WEB_SHELL ${CMAKE_CURRENT_SOURCE_DIR}/web)
# The fonts go where the renderer looks for them on the desktop.
set(BS_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
# -O2 at the link keeps the names of the imports and exports, which the page wraps.
target_link_options(brightstake PRIVATE -O2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_bs_web_visibility,_bs_web_autoplay,_bs_web_button,_bs_web_field_text,_bs_web_login_answer
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,allocateUTF8
  -sENVIRONMENT=web
  --pre-js ${BS_WEB_SHELL}/web_shell.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BS_WEB_FONT_DIR}/DejaVuSans.ttf@${BS_WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${BS_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${BS_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET brightstake APPEND PROPERTY LINK_DEPENDS ${BS_WEB_SHELL}/web_shell.js)
add_custom_command(TARGET brightstake POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BS_WEB_SHELL}/index.html ${BS_WEB_SHELL}/login.html ${BS_WEB_SHELL}/web_page.css ${BS_WEB_OUT}/)
