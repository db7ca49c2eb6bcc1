# Each source folder lists its own files through this helper: every .cpp in the
# folder (not below it) belongs to the given target.
function(pd_add_folder_sources target folder)
  file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp")
  target_sources(${target} PRIVATE ${_srcs})
endfunction()

# One GoogleTest executable per test folder; every .cpp in the folder is a test file.
function(pd_add_test_folder name folder)
  file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main pd_warnings pd_testsupport)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PD_CORPUS_DIR=${PD_CORPUS_DIR};PD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
