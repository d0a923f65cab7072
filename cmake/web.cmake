# The browser build, configured by scripts/web.sh with emcmake: the game's libraries and the page's program against
# the C libraries built for the web in SPOOK_WEB_PREFIX (SDL2, SDL2_ttf, SDL2_image, freetype, and the
# header-only JSON and GLM trees). No tests or benchmarks here: the browser test drives the finished site.
set(SPOOK_WEB_PREFIX "" CACHE PATH "Install prefix of the libraries built for the web")
if(NOT IS_DIRECTORY "${SPOOK_WEB_PREFIX}/include")
  message(FATAL_ERROR "SPOOK_WEB_PREFIX must name the web libraries' prefix (scripts/web.sh deps makes it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${SPOOK_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${SPOOK_WEB_PREFIX})

# Exceptions are caught by the engine's parsers and task runner; emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The coroutines are the experimental ones under the std names (web/compat/coroutine); clang 14 says so each time.
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(web_prefix INTERFACE)
# web/compat stands in for standard headers that emscripten's libc++ lacks.
target_include_directories(web_prefix SYSTEM INTERFACE ${SPOOK_WEB_PREFIX}/include ${CMAKE_CURRENT_SOURCE_DIR}/web/compat)
target_link_directories(web_prefix INTERFACE ${SPOOK_WEB_PREFIX}/lib)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(engine PUBLIC web_prefix)
target_compile_definitions(engine PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine)

# The desktop front end's main and tools stay out: the page's program has its own main in app/web.
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "/app/(main\\.cpp|tools/)")
add_executable(spook ${APP_SOURCES})
target_link_libraries(spook PRIVATE game SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static)
target_compile_definitions(spook PRIVATE SPOOK_SOURCE_DIR="/" SPOOK_INSTALLED_ASSETS="../share/spook")

set(SPOOK_WEB_FILES "" CACHE PATH "Folder packed into the page's file system (assets/ and fonts/)")
target_link_options(spook PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_spook_frame_count,_spook_frame_work_ms,_spook_tap_point
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  # SDL's audio calls JavaScript helpers of emscripten's that are only linked in when named (a file, as their
  # names start with '$').
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/app/web/js_helpers.json
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/app/web/browser_files.js
  --preload-file ${SPOOK_WEB_FILES}@/)
# spook.data is packed at link time, so a changed staged file links again.
file(GLOB_RECURSE SPOOK_WEB_FILE_LIST CONFIGURE_DEPENDS ${SPOOK_WEB_FILES}/*)
set_target_properties(spook PROPERTIES LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/app/web/browser_files.js;${SPOOK_WEB_FILE_LIST}")
