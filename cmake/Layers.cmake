# The layers of the converter, each a static library that sees only its own folder and the
# folders it may use. A layer's include root, build/layers/<layer>, holds a link to each of those
# folders and to nothing else, and the project root is on no layer's include path: an #include
# of a folder the layer may not use is not found, and the build fails.
#
#   jahrtab_layer(<layer> SOURCES <file>... SEES <folder>... LINKS <target>...)
#
# <layer> is the layer's folder; SEES names the other folders its sources may include from; LINKS
# the libraries it is linked with.
function(jahrtab_layer layer)
  cmake_parse_arguments(L "" "" "SOURCES;SEES;LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  # Made anew at each configuration: a link to a folder the layer no longer sees goes with it.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${layer} ${L_SEES})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  add_library(jahrtab_${layer} STATIC ${L_SOURCES})
  target_include_directories(jahrtab_${layer} PRIVATE ${root})
  target_link_libraries(jahrtab_${layer} PUBLIC ${L_LINKS})
  target_compile_options(jahrtab_${layer} PRIVATE ${JAHRTAB_WARNINGS})
  set_property(TARGET jahrtab_${layer} PROPERTY JAHRTAB_INCLUDE_ROOT ${root})
endfunction()
