# A room is one folder of sources. Layers (platform, sdk, game) are shared libraries built from their
# rooms: components register their types from static initialisers, which a shared library always
# runs (a static archive would drop the objects nobody references).

# dw_layer(<target> DIRS <dir>... [LIBS <lib>...])
function(dw_layer target)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB room_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${room_sources})
  endforeach()
  if(NOT sources)  # a layer whose rooms are still empty
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} SHARED ${sources})
  # Calls to the library's own functions bind inside it at link time: the loader then has thousands fewer
  # symbols to look up at every start (vtables, std::function handlers, template instances). -O1 sizes
  # the symbol hash table for the library's exports, so each of the lookups left walks shorter chains.
  target_link_options(${target} PRIVATE "LINKER:-Bsymbolic-functions" "LINKER:-O1")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_compile_definitions(${target} PUBLIC DW_ASSETS_DIR="${DW_ASSETS_DIR}")
  # Nearly every file reaches these through the type registry; parsing them once saves minutes on CI.
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
                            <functional> <memory> <string> <vector>)
endfunction()

# dw_link_layers(<target> <layer>...): a layer may be linked only for the types it registers, so the
# linker must keep it even when no symbol of it is referenced.
function(dw_link_layers target)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# dw_test_room(<name> [NEEDS_EXECUTABLE] [USES_GL] DIRS <dir>... LAYERS <layer>...): one GoogleTest executable per
# room of tests.
function(dw_test_room name)
  cmake_parse_arguments(ARG "NEEDS_EXECUTABLE;USES_GL" "" "DIRS;LAYERS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB room_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${room_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  dw_link_layers(${name} ${ARG_LAYERS})
  target_link_libraries(${name} PRIVATE dw_testing GTest::gtest_main GTest::gmock ${ARG_LIBS})
  if(ARG_NEEDS_EXECUTABLE)  # tests that run the driftwood executable itself
    # The scripts by absolute path: the executable runs in a scratch folder, and a compiler cache may
    # make __FILE__ relative.
    target_compile_definitions(${name} PRIVATE DRIFTWOOD_BIN="$<TARGET_FILE:driftwood>"
                                               DRIFTWOOD_SCENARIOS="${PROJECT_SOURCE_DIR}/tests/scenarios")
    add_dependencies(${name} driftwood)
    if(TARGET driftwood-desktop)  # what `driftwood play` loads
      add_dependencies(${name} driftwood-desktop)
    endif()
  endif()
  set(properties ENVIRONMENT "DRIFTWOOD_ASSETS=${DW_ASSETS_DIR}")
  if(ARG_USES_GL AND DW_SANITIZE)
    # The system's GL driver keeps allocations until exit and unloads itself; they are not ours.
    list(APPEND properties ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:detect_leaks=0")
  endif()
  # Parameterised tests are named by their name generators; GoogleTest's printout of a struct parameter is its raw
  # bytes, pointers included, which would give a test a different name in every build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()
