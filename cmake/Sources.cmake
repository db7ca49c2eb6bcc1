# Each source folder lists its own files through this helper: every .cpp in the
# folder (not below it) belongs to the given target.
function(pd_add_folder_sources target folder)
  file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp")
  target_sources(${target} PRIVATE ${_srcs})
endfunction()

# One GoogleTest executable per test file, named <prefix>_<file>, so that a test file
# links only what it uses and one broken file does not stop the others.
function(pd_add_test_folder prefix folder)
  file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp")
  foreach(_src ${_srcs})
    get_filename_component(_stem ${_src} NAME_WE)
    set(_name ${prefix}_${_stem})
    add_executable(${_name} ${_src})
    # zlib is linked too: codec tests compare against it as the reference.
    target_link_libraries(${_name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main pd_warnings pd_testsupport ZLIB::ZLIB)
    # Widgets run headless in every test.
    gtest_discover_tests(${_name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endforeach()
endfunction()
