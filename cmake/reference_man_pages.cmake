# Tidies doxygen's man pages of the reference (cmake -DMAN3=DIR -P this):
# - A text line that begins with a quote (a brief such as "N": ...) would be
#   read by troff as a request and vanish: such lines get a leading \&.
# - Doxygen makes a link page for every member, a struct's fields included
#   ("size.3", "format.3"), which would stand in man3 under names of no one's:
#   the link pages of a struct's fields (".so man3/STRUCT.3", STRUCT a page
#   with "Field Documentation") are removed; those of functions, macros and
#   types stay.
file(GLOB pages ${MAN3}/*.3)
foreach(page ${pages})
  file(READ ${page} text)
  if(text MATCHES "^\\.so man3/([^\n]+)\n?$")
    file(READ ${MAN3}/${CMAKE_MATCH_1} target_text)
    if(target_text MATCHES "\n\\.SH \"Field Documentation\"")
      file(REMOVE ${page})
    endif()
    continue()
  endif()
  string(REGEX REPLACE "\n'" "\n\\\\&'" tidy "${text}")
  if(NOT tidy STREQUAL text)
    file(WRITE ${page} "${tidy}")
  endif()
endforeach()
