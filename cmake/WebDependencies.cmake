# The browser build's libraries, under the names the desktop build finds them by, so the engine's
# folders link the same targets in both builds.
#
# The C libraries come from tools/web/build-deps (Debian's sources built with Emscripten) in
# KB_WEB_DEPS; the header-only C++ libraries are Debian's own headers, each folder alone, so no
# host header but theirs is seen.
set(KB_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix"
    CACHE PATH "Prefix of the WebAssembly libraries that tools/web/build-deps writes")
if(NOT EXISTS "${KB_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No WebAssembly libraries in ${KB_WEB_DEPS}: run tools/web/build-deps first")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${KB_WEB_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${KB_WEB_DEPS}")

find_package(SDL2 REQUIRED CONFIG GLOBAL)
foreach(library SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${library} REQUIRED CONFIG GLOBAL)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} ALIAS ${library}::${library}-static)
  endif()
endforeach()
find_package(box2d 2.4 REQUIRED CONFIG GLOBAL)

# Libraries without a config file of their own, by their files (unless a config above found
# them for its own library already).
function(kb_web_library target)
  if(TARGET ${target})
    return()
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(name ${ARGN})
    list(APPEND files "${KB_WEB_DEPS}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${KB_WEB_DEPS}/include")
endfunction()
kb_web_library(ZLIB::ZLIB z)
kb_web_library(PkgConfig::VORBISFILE vorbisfile vorbis ogg)

# Header-only libraries: a folder of links to Debian's headers.
set(kb_host_headers "${PROJECT_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${kb_host_headers}")
function(kb_header_library target folder)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run tools/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${kb_host_headers}/${folder}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${kb_host_headers}")
endfunction()
kb_header_library(nlohmann_json::nlohmann_json nlohmann)
kb_header_library(CLI11::CLI11 CLI)
kb_header_library(date::date date)
kb_header_library(tl::expected tl)
add_library(date::date-tz ALIAS date::date)

# One engine on the page's main thread: nothing here starts a thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
