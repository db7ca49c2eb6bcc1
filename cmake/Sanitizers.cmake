if(PDCORE_SANITIZE)
  add_compile_options(-fsanitize=${PDCORE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${PDCORE_SANITIZE})
endif()
