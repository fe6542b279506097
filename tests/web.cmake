# The desktop build's share of the browser build's tests: the picture pack
# and the page's key table and clock (the rest run in build-web, label web).
if(TARGET pack_test)
  target_link_libraries(pack_test PRIVATE vendra_pack)
endif()
if(TARGET web_keys_test)
  target_link_libraries(web_keys_test PRIVATE vendra_web_parts vendra_host)
endif()
