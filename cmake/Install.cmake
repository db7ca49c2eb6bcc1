# Installing the toolkit: the libraries that applications link with their public headers,
# the CMake package (find_package(Docforge) gives the imported targets Docforge::pdcore,
# Docforge::pdcore-render, Docforge::pdcomps, Docforge::pdviewer and Docforge::pdcompsdlg, as far as they were
# built), a pkg-config file per library, the demos and their samples.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PD_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/docforge")
set(PD_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Docforge")
# The pkg-config files name their prefix relative to their own folder.
file(RELATIVE_PATH PD_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")

# Headers keep the source layout: code includes "engine/objects/PDBaseDoc.h" or
# "components/document/kxPDFDoc.h" either way.
foreach(_dir engine platform components)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/${_dir}/" DESTINATION "${PD_INSTALL_INCLUDEDIR}/${_dir}"
          FILES_MATCHING PATTERN "*.h")
endforeach()

# pd_install_library(TARGET PKGCONFIG NAME DESCRIPTION TEXT [REQUIRES modules...]
#                    [REQUIRES_PRIVATE modules...] [LIBS flags...] [LIBS_PRIVATE flags...]
#                    [QT components...])
# Installs the library TARGET (finding the installed libraries beside it), exports it as
# Docforge::TARGET and writes NAME.pc. QT names the Qt components its interface needs:
# the package config finds them for the application. LIBS defaults to -lTARGET.
set(PD_EXPORTED_TARGETS "")
set(PD_PACKAGE_QT_COMPONENTS "")
function(pd_install_library _target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "PKGCONFIG;DESCRIPTION" "REQUIRES;REQUIRES_PRIVATE;LIBS;LIBS_PRIVATE;QT")
  get_target_property(_type ${_target} TYPE)
  if(_type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${_target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    # The interfaces name the source folder while building, the installed headers once installed.
    set_property(TARGET ${_target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                 "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>" "$<INSTALL_INTERFACE:${PD_INSTALL_INCLUDEDIR}>")
  endif()
  set(PD_EXPORTED_TARGETS ${PD_EXPORTED_TARGETS} ${_target} PARENT_SCOPE)
  set(_qt ${PD_PACKAGE_QT_COMPONENTS} ${_arg_QT})
  list(REMOVE_DUPLICATES _qt)
  set(PD_PACKAGE_QT_COMPONENTS ${_qt} PARENT_SCOPE)
  if(NOT _arg_PKGCONFIG)
    return()
  endif()
  if(NOT _arg_LIBS)
    set(_arg_LIBS "-l${_target}")
  endif()
  foreach(_list REQUIRES REQUIRES_PRIVATE LIBS LIBS_PRIVATE)
    list(JOIN _arg_${_list} " " PD_PC_${_list})
  endforeach()
  set(PD_PC_NAME ${_arg_PKGCONFIG})
  set(PD_PC_DESCRIPTION ${_arg_DESCRIPTION})
  configure_file("${PROJECT_SOURCE_DIR}/cmake/library.pc.in" "${PROJECT_BINARY_DIR}/pkgconfig/${_arg_PKGCONFIG}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/${_arg_PKGCONFIG}.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endfunction()

# The static platform layer and the warning flags are part of the engine's link interface.
pd_install_library(pd_warnings)
pd_install_library(pdplatform)
pd_install_library(pdcore PKGCONFIG pdcore DESCRIPTION "Docforge PDF toolkit engine"
                   REQUIRES_PRIVATE openssl freetype2 fontconfig harfbuzz icu-uc
                   LIBS -lpdcore -lpdplatform LIBS_PRIVATE -pthread)
if(TARGET pdcore-render)
  pd_install_library(pdcore-render PKGCONFIG pdcore-render DESCRIPTION "Docforge PDF toolkit page rendering"
                     REQUIRES pdcore Qt6Gui QT Core Gui)
endif()
if(TARGET pdcomps)
  pd_install_library(pdcomps PKGCONFIG pdcomps DESCRIPTION "Docforge PDF document component"
                     REQUIRES pdcore Qt6Core Qt6Gui QT Core Gui)
endif()
if(TARGET pdviewer)
  pd_install_library(pdviewer PKGCONFIG pdviewer DESCRIPTION "Docforge PDF viewer components"
                     REQUIRES pdcomps pdcore-render Qt6Widgets Qt6PrintSupport
                     QT Core Gui Widgets PrintSupport)
endif()
if(TARGET pdcompsdlg)
  pd_install_library(pdcompsdlg PKGCONFIG pdcompsdlg DESCRIPTION "Docforge PDF document component dialogs"
                     REQUIRES pdcomps Qt6Widgets QT Core Gui Widgets)
endif()

install(TARGETS ${PD_EXPORTED_TARGETS} EXPORT DocforgeTargets
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(EXPORT DocforgeTargets NAMESPACE Docforge:: DESTINATION "${PD_INSTALL_CMAKEDIR}")

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/DocforgeConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/DocforgeConfig.cmake" INSTALL_DESTINATION "${PD_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/DocforgeConfigVersion.cmake" COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/DocforgeConfig.cmake" "${PROJECT_BINARY_DIR}/DocforgeConfigVersion.cmake"
        DESTINATION "${PD_INSTALL_CMAKEDIR}")

# docforge.pc, the engine's earlier name, stays for programs that use it.
configure_file("${PROJECT_SOURCE_DIR}/cmake/docforge.pc.in" "${PROJECT_BINARY_DIR}/pkgconfig/docforge.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/docforge.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

foreach(_demo formsdemo finddemo)
  if(TARGET ${_demo})
    set_target_properties(${_demo} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ${_demo} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/samples/" DESTINATION "${CMAKE_INSTALL_DATADIR}/docforge/samples")

# The text services library that pdcore loads on first use, beside it (no program links it).
install(TARGETS pdcore-text LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
