# Installs the build into a fresh prefix and checks the installed tree: the programs under bin,
# their catalogues in the data folder and found from there (nothing lies beside the installed
# programs), the desktop entry, the icons, and manual pages that name every option and command
# that the programs' --help prints.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch prefix> -DGUI=ON|OFF -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected bin/vestrel-cli bin/vestrel-sim
    share/applications/vestrel.desktop share/icons/hicolor/scalable/apps/vestrel.svg
    share/icons/hicolor/16x16/apps/vestrel.png share/icons/hicolor/256x256/apps/vestrel.png
    share/man/man1/vestrel-cli.1.gz share/man/man1/vestrel-sim.1.gz
    share/doc/vestrel/copyright)
if(GUI)
  list(APPEND expected bin/Vestrel2010_ML bin/Vestrel1052_ML share/applications/vestrel1052.desktop
       share/man/man1/Vestrel1052_ML.1.gz)
endif()
foreach(lang en ru uk)
  list(APPEND expected share/vestrel/locale/${lang}/LC_MESSAGES/default.mo)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/bin/locale OR EXISTS ${PREFIX}/share/locale)
  message(FATAL_ERROR "catalogues installed beside the programs or into the system's share/locale")
endif()

# The installed tool speaks the language of the environment, from the installed catalogues; run
# in an empty folder so that no settings file chooses for it.
set(work ${PREFIX}/work)
file(MAKE_DIRECTORY ${work})
foreach(pair "en=Commands:" "uk=Команди:")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 lang)
  list(GET pair 1 word)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LANGUAGE=${lang} LC_ALL=C.UTF-8
                  ${PREFIX}/bin/vestrel-cli --help
                  WORKING_DIRECTORY ${work} OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  string(FIND "${help}" "${word}" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "installed vestrel-cli --help in ${lang} lacks '${word}' (exit ${rc}):\n${help}")
  endif()
endforeach()

# Every --option and every command that --help prints appears in the manual page (where a
# hyphen is written \-).
function(check_page program page)
  execute_process(COMMAND ${PREFIX}/bin/${program} --help WORKING_DIRECTORY ${work}
                  OUTPUT_VARIABLE help ERROR_VARIABLE help)
  execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man1/${page}.1.gz OUTPUT_VARIABLE text)
  string(REPLACE "\\-" "-" text "${text}")
  string(REGEX MATCHALL "--[a-z][a-z-]*" words "${help}")
  string(REGEX MATCHALL "\n  [a-z][a-z-]+ " commands "${help}")
  foreach(c IN LISTS commands)
    string(STRIP "${c}" c)
    list(APPEND words "${c}")
  endforeach()
  list(REMOVE_DUPLICATES words)
  foreach(w IN LISTS words)
    string(FIND "${text}" "${w}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${page}.1 does not mention '${w}' that ${program} --help prints")
    endif()
  endforeach()
endfunction()
check_page(vestrel-cli vestrel-cli)
check_page(vestrel-sim vestrel-sim)
file(REMOVE_RECURSE ${PREFIX})
