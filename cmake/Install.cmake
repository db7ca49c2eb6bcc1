# Installing the toolkit: the engine library with its public headers, the CMake package
# (find_package(Docforge) gives the imported targets Docforge::pdcore and, once it is
# built, Docforge::pdcomps), a pkg-config file, the demos and their samples.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PD_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/docforge")
set(PD_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Docforge")
# Installed programs and libraries find the installed libraries beside them.
set_target_properties(pdcore PROPERTIES INSTALL_RPATH "$ORIGIN")

# Headers keep the source layout: code includes "engine/objects/PDBaseDoc.h" either way.
foreach(_dir engine platform)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/${_dir}/" DESTINATION "${PD_INSTALL_INCLUDEDIR}/${_dir}"
          FILES_MATCHING PATTERN "*.h")
endforeach()

# The libraries' interfaces name the source folder while building, the installed
# headers once installed.
set(_pd_exported pdcore pdplatform pd_warnings)
# The document component draws through the rendering library, which goes with it.
foreach(_target pdcore-render pdcomps)
  if(TARGET ${_target})
    list(APPEND _pd_exported ${_target})
  endif()
endforeach()
foreach(_target pdcore pdplatform pdcore-render pdcomps)
  if(TARGET ${_target})
    set_property(TARGET ${_target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                 "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>" "$<INSTALL_INTERFACE:${PD_INSTALL_INCLUDEDIR}>")
  endif()
endforeach()
install(TARGETS ${_pd_exported} EXPORT DocforgeTargets
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(EXPORT DocforgeTargets NAMESPACE Docforge:: DESTINATION "${PD_INSTALL_CMAKEDIR}")

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/DocforgeConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/DocforgeConfig.cmake" INSTALL_DESTINATION "${PD_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/DocforgeConfigVersion.cmake" COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/DocforgeConfig.cmake" "${PROJECT_BINARY_DIR}/DocforgeConfigVersion.cmake"
        DESTINATION "${PD_INSTALL_CMAKEDIR}")

# The pkg-config file names its prefix relative to its own folder.
file(RELATIVE_PATH PD_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file("${PROJECT_SOURCE_DIR}/cmake/docforge.pc.in" "${PROJECT_BINARY_DIR}/docforge.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/docforge.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

foreach(_demo formsdemo finddemo)
  if(TARGET ${_demo})
    set_target_properties(${_demo} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ${_demo} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/samples/" DESTINATION "${CMAKE_INSTALL_DATADIR}/docforge/samples")
