# One warning set for every target of the project.
add_library(pd_warnings INTERFACE)
target_compile_options(pd_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-unused-parameter)
