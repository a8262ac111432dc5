# Layers enforced at build time: every library of ours may include only its own files and those
# of the libraries it links (directly or through them). Each library gets a check step, run before
# its sources compile, that reads its sources' and headers' #include "..." lines; an include of a
# header owned by a library it does not link fails the build with the line named. A link check
# alone misses an upward include of a header-only class or an inline function.
#
# Ownership: a file listed in a target's sources belongs to that target; a header belongs to the
# target whose source of the same name sits beside it, otherwise to the libraries with sources in
# its folder (any of them, where a folder holds several). Files only executables build belong to
# them, so a library cannot include a program's header either.

set(KB_LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)

# Targets defined in `dir` and the folders below it.
function(kb_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kb_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target's own C++ files, as paths relative to the project's root.
function(kb_target_files target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} inside)
    if(inside)
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      list(APPEND files ${source})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Our targets `target` links, through every level: its layers below.
function(kb_linked_closure target ours out)
  set(done ${target})
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      # $<LINK_ONLY:x> and $<LINK_LIBRARY:FEATURE,x> name x.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" link "${link}")
      if(link IN_LIST ours AND NOT link IN_LIST done)
        list(APPEND done ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# Adds the check step to every static library defined in the project's tree.
function(kb_add_layer_checks)
  kb_targets_below(${PROJECT_SOURCE_DIR} all_targets)
  set(libraries)
  set(programs)
  foreach(target IN LISTS all_targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      list(APPEND libraries ${target})
    elseif(type STREQUAL "EXECUTABLE")
      list(APPEND programs ${target})
    endif()
  endforeach()

  # Owners of sources: libraries first; a program owns only what no library builds.
  set(owned)
  set(folders)
  foreach(target IN LISTS libraries programs)
    kb_target_files(${target} files)
    set(files_of_${target} ${files})
    foreach(file IN LISTS files)
      if(target IN_LIST programs AND file IN_LIST owned)
        continue()
      endif()
      list(APPEND owner_of_${file} ${target})
      list(APPEND owned ${file})
      cmake_path(GET file PARENT_PATH folder)
      list(APPEND folder_owners_${folder} ${target})
      list(APPEND folders ${folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  # Owners of headers no target lists.
  set(headers_of_libraries)
  foreach(folder IN LISTS folders)
    list(REMOVE_DUPLICATES folder_owners_${folder})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
      if(NOT DEFINED owner_of_${header})
        string(REGEX REPLACE "\\.h$" ".cpp" partner ${header})
        if(DEFINED owner_of_${partner})
          set(owner_of_${header} ${owner_of_${partner}})
        else()
          set(owner_of_${header} ${folder_owners_${folder}})
        endif()
        list(APPEND owned ${header})
      endif()
      foreach(owner IN LISTS owner_of_${header})
        list(APPEND files_of_${owner} ${header})
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES owned)

  set(owners_text "")
  foreach(file IN LISTS owned)
    list(REMOVE_DUPLICATES owner_of_${file})
    string(APPEND owners_text "set(\"KB_OWNER_${file}\" \"${owner_of_${file}}\")\n")
  endforeach()
  set(check_dir ${PROJECT_BINARY_DIR}/layer_check)
  file(CONFIGURE OUTPUT ${check_dir}/owners.cmake CONTENT "${owners_text}" @ONLY)

  foreach(library IN LISTS libraries)
    list(REMOVE_DUPLICATES files_of_${library})
    kb_linked_closure(${library} "${libraries};${programs}" allowed)
    file(CONFIGURE OUTPUT ${check_dir}/${library}.cmake
         CONTENT "set(KB_LIBRARY ${library})\nset(KB_ALLOWED \"${allowed}\")\nset(KB_FILES \"${files_of_${library}}\")\n"
         @ONLY)
    list(TRANSFORM files_of_${library} PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE scanned)
    add_custom_command(
      OUTPUT ${check_dir}/${library}.stamp
      COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DOWNERS=${check_dir}/owners.cmake
              -DLIBRARY=${check_dir}/${library}.cmake -DSTAMP=${check_dir}/${library}.stamp
              -P ${KB_LAYER_CHECK_SCRIPT}
      DEPENDS ${scanned} ${KB_LAYER_CHECK_SCRIPT} ${check_dir}/owners.cmake
              ${check_dir}/${library}.cmake
      COMMENT "Checking that ${library} includes only the layers it links"
      VERBATIM)
    add_custom_target(${library}_include_check DEPENDS ${check_dir}/${library}.stamp)
    add_dependencies(${library} ${library}_include_check)
  endforeach()
endfunction()
