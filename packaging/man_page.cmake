# Writes the man page of one executable from its --help and --version with
# help2man, compressed as Debian keeps man pages.
#
#   cmake -DTOOL=EXE -DOUT=PAGE.1.gz -DWORK=DIR -DHELP2MAN=PATH -P man_page.cmake
#
# The NAME line is the help's second line, the tool's one-line description.
# help2man knows the headings of English help texts only: the Czech usage
# line ("Použití:") is handed to it as "Usage:" (the page's synopsis), and
# every other heading of the help, a line of its own ending in a colon
# ("Volby:", "Návratové kódy:"), as a section of its own; the standard
# sections then get their Czech names.

get_filename_component(name "${TOOL}" NAME)
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} --help ended with exit code ${rc}")
endif()
if(NOT help MATCHES "^Použití: ${name}[^\n]*\n([^\n]+)\n")
  message(FATAL_ERROR "${name} --help does not begin with its usage line and its description")
endif()
string(REGEX REPLACE "\\.$" "" description "${CMAKE_MATCH_1}")

string(REGEX REPLACE "^Použití:" "Usage:" help "${help}")
string(REGEX REPLACE "\n([^ \n][^\n]*):\n" "\n*\\1*\n" help "${help}")

# help2man runs a stand-in of the same name that answers --help with the
# text above and --version from the executable itself.
set(dir "${WORK}/${name}.h2m")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/help.txt" "${help}")
# The description goes in through an include file: help2man would encode
# a non-ASCII command-line argument twice.
file(WRITE "${dir}/name.h2m" "[NAME]\n${name} \\- ${description}\n")
file(WRITE "${dir}/${name}"
  "#!/bin/sh\nif [ \"$1\" = --version ]; then exec '${TOOL}' --version; fi\nexec cat '${dir}/help.txt'\n")
file(CHMOD "${dir}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

string(REGEX REPLACE "\\.gz$" "" page "${OUT}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --locale=C.UTF-8 --section=1 "--include=${dir}/name.h2m"
          "--output=${page}" "${dir}/${name}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${name}")
endif()
file(READ "${page}" roff)
foreach(pair "NAME=JMÉNO" "SYNOPSIS=POUŽITÍ" "DESCRIPTION=POPIS")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 english)
  list(GET pair 1 czech)
  string(REPLACE "\n.SH ${english}\n" "\n.SH ${czech}\n" roff "${roff}")
endforeach()
string(REPLACE "\"User Commands\"" "\"Uživatelské příkazy\"" roff "${roff}")
file(WRITE "${page}" "${roff}")
# -n: no name or time stamp in the compressed file, so that a build repeats.
execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
