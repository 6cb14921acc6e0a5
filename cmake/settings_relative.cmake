# Run by the build (cmake -P) on the program directory DIR: a configuration
# file "ZOLM90.CFG" that an earlier first start there wrote with the
# directory's own name in its EDITINI and PLOTINI lines gets those lines
# relative, so that a copy of the directory reads and writes its own
# settings files. The file is written anew and renamed over the old one.
set(cfg "${DIR}/ZOLM90.CFG")
if(NOT EXISTS "${cfg}" OR IS_SYMLINK "${cfg}" OR IS_DIRECTORY "${cfg}")
  return()
endif()
file(READ "${cfg}" text)
set(new "${text}")
foreach(pair "EDITINI:;ZOLMEDIT.CFG" "PLOTINI:;ZOLMPLOT.CFG")
  list(GET pair 0 tag)
  list(GET pair 1 name)
  string(REPLACE "\n${tag}${DIR}/${name}\n" "\n${tag}${name}\n" new "${new}")
  string(REPLACE "\n${tag}${DIR}/${name}\r\n" "\n${tag}${name}\r\n" new "${new}")
endforeach()
if(NOT new STREQUAL text)
  file(WRITE "${cfg}.new" "${new}")
  file(RENAME "${cfg}.new" "${cfg}")
endif()
