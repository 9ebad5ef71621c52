# Writes a C++ source holding every file of items/ (pictures and scripts) as
# a byte array, named "/" + the file's base name. Run at configure time.
function(trv_embed_items out_file)
  file(GLOB items CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/items/*.gif
       ${CMAKE_CURRENT_SOURCE_DIR}/items/*.jpg
       ${CMAKE_CURRENT_SOURCE_DIR}/items/*.js)
  list(SORT items)
  set(arrays "")
  set(rows "")
  set(i 0)
  foreach(f ${items})
    get_filename_component(stem ${f} NAME_WE)
    get_filename_component(ext ${f} LAST_EXT)
    file(READ ${f} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char item${i}[] = {${bytes}};\n")
    string(APPEND rows "    {\"/${stem}\", \"${ext}\", item${i}, sizeof item${i}},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  set(text "// Generated from utillib/items/ by embed_items.cmake; do not edit.\n#include \"webitems.h\"\n\nnamespace trv {\nnamespace {\n${arrays}} // namespace\n\nextern const WebItem kWebItems[] = {\n${rows}};\nextern const std::size_t kWebItemCount = sizeof kWebItems / sizeof kWebItems[0];\n\n} // namespace trv\n")
  if(EXISTS ${out_file})
    file(READ ${out_file} old)
  endif()
  if(NOT "${old}" STREQUAL "${text}")
    file(WRITE ${out_file} "${text}")
  endif()
endfunction()
