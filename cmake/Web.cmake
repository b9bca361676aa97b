# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a browser: the same scripts, engine and window driver, built with emscripten
# against the libraries tools/web/deps.sh built into FW_WEB_PREFIX. Included from the top
# CMakeLists.txt under emscripten's toolchain, in place of the desktop build and its tests.
set(FW_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The web build's libraries (tools/web/deps.sh)")
if(NOT EXISTS "${FW_WEB_PREFIX}/.versions")
  message(FATAL_ERROR "${FW_WEB_PREFIX} holds no web libraries: run tools/web/deps.sh first (make web does)")
endif()

set(FW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${FW_WEB_FONT})
  message(FATAL_ERROR "${FW_WEB_FONT} is missing: the page packs it (apt-get install fonts-dejavu-core)")
endif()

# Every source of the game and its window, but neither program's own main nor the tests.
file(GLOB_RECURSE FW_WEB_SRC CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/platform/*.cpp ${CMAKE_SOURCE_DIR}/src/state/*.cpp
     ${CMAKE_SOURCE_DIR}/src/menus/*.cpp ${CMAKE_SOURCE_DIR}/src/play/*.cpp
     ${CMAKE_SOURCE_DIR}/src/tasks/*.cpp ${CMAKE_SOURCE_DIR}/src/effects/*.cpp
     ${CMAKE_SOURCE_DIR}/src/services/*.cpp
     ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/drivers/*.cpp)
list(FILTER FW_WEB_SRC EXCLUDE REGEX "/src/(app|drivers/.*)/main\\.cpp$")
list(FILTER FW_WEB_SRC EXCLUDE REGEX "/src/drivers/(.*/)?tests/")

# Exceptions carry the game's errors (a damaged save, a scene that cannot load) as on the
# desktop; the browser's own exception handling is the small and fast form.
set(FW_WEB_FLAGS -fwasm-exceptions)
# The shaders, embedded as the desktop's are (src/drivers/EmbedShaders.cmake).
set(FW_SHADER_DIR ${CMAKE_SOURCE_DIR}/src/drivers/render/shaders)
file(GLOB FW_SHADER_FILES CONFIGURE_DEPENDS ${FW_SHADER_DIR}/*.vert ${FW_SHADER_DIR}/*.frag)
set(FW_SHADER_CPP ${CMAKE_BINARY_DIR}/ShaderFiles.cpp)
add_custom_command(OUTPUT ${FW_SHADER_CPP}
                   COMMAND ${CMAKE_COMMAND} -DDIR=${FW_SHADER_DIR} -DOUT=${FW_SHADER_CPP}
                           -P ${CMAKE_SOURCE_DIR}/src/drivers/EmbedShaders.cmake
                   DEPENDS ${FW_SHADER_FILES} ${CMAKE_SOURCE_DIR}/src/drivers/EmbedShaders.cmake
                   COMMENT "Embedding the shaders" VERBATIM)
add_executable(fieldwork-web ${FW_WEB_SRC} ${FW_SHADER_CPP})
set_target_properties(fieldwork-web PROPERTIES OUTPUT_NAME index SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
# SDL2's own headers before emscripten's bundled ones of the same name.
target_include_directories(fieldwork-web BEFORE PRIVATE ${FW_WEB_PREFIX}/include/SDL2)
target_include_directories(fieldwork-web PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(fieldwork-web SYSTEM PRIVATE ${FW_WEB_PREFIX}/include
                           ${FW_WEB_PREFIX}/include/stb)
# Its standard library keeps the coroutine names in std::experimental (platform/time/Coroutine.hpp).
target_compile_options(fieldwork-web PRIVATE ${FW_WEB_FLAGS} -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine)
target_compile_definitions(fieldwork-web PRIVATE FW_ASSET_DIR="/assets"
                           FW_GAME_VERSION="${PROJECT_VERSION}")
target_link_directories(fieldwork-web PRIVATE ${FW_WEB_PREFIX}/lib)
target_link_libraries(fieldwork-web PRIVATE SDL2 box2d yaml sqlite3 inih meshoptimizer vorbisfile
                      vorbis ogg idbfs.js)
target_link_options(fieldwork-web PRIVATE ${FW_WEB_FLAGS} -sUSE_SDL=0
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=2097152
  -sFORCE_FILESYSTEM=1 -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  # SDL's Web Audio device starts its sound on the first touch or key with this helper.
  # (the names are read from a file: a '$' on the command line does not survive the build tool)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','ccall']"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  # The interface's typeface, where the window looks for it on Debian (fonts-dejavu-core).
  "--preload-file=${FW_WEB_FONT}@${FW_WEB_FONT}")

# The page around the program.
foreach(file index.html web.css boot.js)
  configure_file(${CMAKE_SOURCE_DIR}/tools/web/site/${file} ${CMAKE_BINARY_DIR}/site/${file} COPYONLY)
endforeach()
