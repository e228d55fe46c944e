# The web build: the game compiled to WebAssembly with emscripten (tools/web.sh runs it as
#   emcmake cmake -S . -B build/web/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_WEB_LIBS=build/web/libs/st).
# The libraries come from tools/web.sh's cache, under the same target names as the desktop's packages, so
# that the engine and the game are declared once in CMakeLists.txt. What has no web build yet is left out
# here (QS_WEB_LEFT_OUT) and listed in docs/architecture.md, "The web build".

set(QS_WEB_LIBS "${CMAKE_SOURCE_DIR}/build/web/libs/st" CACHE PATH "tools/web.sh's library cache (one variant)")
option(QS_WEB_PTHREADS "Build with threads and shared memory (the libraries' mt variant; for measurements)" OFF)
if(NOT EXISTS "${QS_WEB_LIBS}/stamps/sdl2")
  message(FATAL_ERROR "No web library cache in ${QS_WEB_LIBS}: run ./tools/web.sh --build-only first")
endif()

# No tests, benchmarks or content tools in the browser (these shadow the options of the same names).
set(QS_BUILD_TESTS OFF)
set(QS_BUILD_BENCH OFF)

# -O2 rather than -O3 (a smaller program and a shorter build for about the same speed). The game catches
# exceptions (bad scene files, bad saved values), so they are on, in emscripten's JavaScript-based form.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The routines hand control from a finished sub-routine straight to the one awaiting it (an await_suspend
# that returns a handle): clang 14 compiles that only as a WebAssembly tail call.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
if(QS_WEB_PTHREADS)
  # Workers started with the page: a thread started later only runs once the main loop yields.
  add_compile_options(-pthread)
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=4)
endif()

# The C++20 pieces that emscripten 3.1.6's libc++ 13 lacks (<coroutine>, std::bit_cast, the shortest
# float form of std::to_chars), ahead of the standard headers.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web-std")

# One imported static library of the cache: TARGET, file under lib/, include folders under include/.
function(qs_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set(includes "")
  foreach(dir ${ARGN})
    list(APPEND includes "${QS_WEB_LIBS}/include${dir}")
  endforeach()
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${QS_WEB_LIBS}/lib/${file}"
                        INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

qs_web_library(SDL2::SDL2 libSDL2.a /SDL2)
qs_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a /SDL2)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)
qs_web_library(SQLite::SQLite3 libsqlite3.a "")
qs_web_library(pugixml::pugixml libpugixml.a "")
qs_web_library(ZLIB::ZLIB libz.a "")
qs_web_library(PkgConfig::STB libstb.a "")
qs_web_library(PkgConfig::IMGUI libimgui.a /imgui /imgui/backends)
set_target_properties(PkgConfig::IMGUI PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::STB)
qs_web_library(BULLET_LINEAR_MATH libLinearMath.a /bullet)
qs_web_library(BULLET_COLLISION libBulletCollision.a /bullet)
qs_web_library(PkgConfig::BULLET libBulletDynamics.a /bullet)
set_target_properties(BULLET_COLLISION PROPERTIES INTERFACE_LINK_LIBRARIES BULLET_LINEAR_MATH)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_LINK_LIBRARIES BULLET_COLLISION)
# Header-only: the cache links to the installed headers' folders.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json glm::glm PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${QS_WEB_LIBS}/include")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The engine layer's desktop files left out of the web build:
#   web/web_client.cpp        web requests on libcurl: browser/web_client_fetch.cpp, on the page's fetch()
#   prefs/wal_checkpointer.cpp  checkpoints on a thread of their own: browser/wal_checkpointer_inline.cpp
#   prefs/save_writer.cpp     the store's writer thread: browser/save_writer_inline.cpp, which writes at
#                             once and copies the save folder to IndexedDB (browser/save_folder.*)
set(QS_WEB_LEFT_OUT web/web_client.cpp prefs/wal_checkpointer.cpp
    prefs/save_writer.cpp)
list(TRANSFORM QS_WEB_LEFT_OUT PREPEND "${CMAKE_SOURCE_DIR}/src/platform/")

# The browser's program (src/app/web/) and its files for build/web/site/: quayside.js, quayside.wasm and
# quayside.data (the assets, preloaded at /assets).
# The widgets' faces, where the desktop finds them (Debian's fonts-dejavu-core): the same text as the
# desktop build draws, instead of the built-in stand-in face.
set(QS_WEB_FONT_FILES "")
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(font "/usr/share/fonts/truetype/dejavu/${face}")
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core (tools/web.sh does)")
  endif()
  list(APPEND QS_WEB_FONT_FILES "--preload-file=${font}@${font}")
endforeach()

function(qs_add_web_program)
  add_executable(quayside_web src/app/web/web_main.cpp)
  target_link_libraries(quayside_web PRIVATE quayside_app)
  set_target_properties(quayside_web PROPERTIES OUTPUT_NAME quayside SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/site")
  set(browser "${CMAKE_SOURCE_DIR}/src/platform/browser")
  # malloc and free for the answers that the page's JavaScript hands to the engine, ccall for the driver.
  # WebGL2 only (the face's OpenGL ES 3.0); the page may hand in a context of its own (a driven page's,
  # which keeps its frames for screenshots). The save folder on IndexedDB (IDBFS, save_folder.js). SDL's
  # Web Audio starts on the player's first touch or key (page_library.js).
  target_link_options(quayside_web PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
                      -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8
                      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sGL_PREINITIALIZED_CONTEXT=1
                      -lidbfs.js "SHELL:--pre-js ${browser}/save_folder.js"
                      "SHELL:--js-library ${browser}/page_library.js"
                      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=qs_sdl_needs
                      "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" ${QS_WEB_FONT_FILES})
  # A changed asset or page script makes the program's files again.
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET quayside_web APPEND PROPERTY LINK_DEPENDS ${asset_files} "${browser}/save_folder.js"
               "${browser}/page_library.js")
endfunction()
