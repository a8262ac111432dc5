# Run by the build (cmake -P) for one library: fails when one of its files includes a file of a
# library it does not link. ROOT: the project's root; OWNERS: the file of owners; LIBRARY: the
# library's files and the libraries it may include; STAMP: touched when all is well.
cmake_minimum_required(VERSION 3.25)
include(${OWNERS})
include(${LIBRARY})

set(problems "")
foreach(file IN LISTS KB_FILES)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    # As the compiler looks: beside the including file first, then from the root.
    cmake_path(GET file PARENT_PATH folder)
    set(target "")
    foreach(candidate "${folder}/${included}" "${included}")
      cmake_path(NORMAL_PATH candidate)
      if(DEFINED "KB_OWNER_${candidate}")
        set(target ${candidate})
        break()
      elseif(EXISTS ${ROOT}/${candidate})
        break()
      endif()
    endforeach()
    if(target STREQUAL "")
      continue()  # a system, generated or unowned header
    endif()
    set(owners ${KB_OWNER_${target}})
    set(allowed FALSE)
    foreach(owner IN LISTS owners)
      if(owner IN_LIST KB_ALLOWED)
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      list(JOIN owners " or " owner_text)
      string(APPEND problems
             "  ${file} includes \"${included}\", a file of ${owner_text}, which "
             "${KB_LIBRARY} does not link\n")
    endif()
  endforeach()
endforeach()

if(NOT problems STREQUAL "")
  list(JOIN KB_ALLOWED ", " allowed_text)
  message(FATAL_ERROR "An include reaches outside the layers ${KB_LIBRARY} links "
                      "(${allowed_text}):\n${problems}"
                      "Move the code to the right layer, or link the layer in CMake if it is below.")
endif()
file(TOUCH ${STAMP})
