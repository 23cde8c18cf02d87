# inv_library(NAME DEPS...) builds every .cpp of the calling folder except
# tests (*_test.cpp) and programs' mains (main.cpp) into the static library
# inv_NAME, linked against the libraries it may use. Folders add files
# without touching any CMake list.
set(INV_ALL_LIBRARIES "" CACHE INTERNAL "")
function(inv_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|/main)\\.cpp$")
  if(sources)
    add_library(inv_${name} STATIC ${sources})
    target_include_directories(inv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(inv_${name} PUBLIC ${ARGN})
  else()
    add_library(inv_${name} INTERFACE)
    target_include_directories(inv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(inv_${name} INTERFACE ${ARGN})
  endif()
  set(INV_ALL_LIBRARIES ${INV_ALL_LIBRARIES} inv_${name} CACHE INTERNAL "")
endfunction()
