cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks the desktop installation's layout.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${Output}")
endif()
set(Expected
  bin/quillmore
  share/applications/quillmore.desktop
  share/icons/hicolor/scalable/apps/quillmore.svg
  share/icons/hicolor/256x256/apps/quillmore.png
  share/man/man1/quillmore.1
  share/doc/quillmore/README.md)
foreach(File IN LISTS Expected)
  if(NOT EXISTS "${PREFIX}/${File}")
    message(FATAL_ERROR "missing after install: ${File}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/bin" OR IS_DIRECTORY "${PREFIX}/bin/quillmore")
  message(FATAL_ERROR "bin/quillmore is not a file")
endif()
file(STRINGS "${PREFIX}/share/applications/quillmore.desktop" Entry)
foreach(Line "Exec=quillmore" "Icon=quillmore" "Type=Application" "Name=Quillmore")
  if(NOT Line IN_LIST Entry)
    message(FATAL_ERROR "the desktop entry lacks ${Line}")
  endif()
endforeach()
file(READ "${PREFIX}/share/man/man1/quillmore.1" Man)
foreach(Text ".TH QUILLMORE 1" ".SH COMMAND LINE" "quillmore session=examples/people.rif" "Exit status")
  string(FIND "${Man}" "${Text}" At)
  if(At EQUAL -1)
    message(FATAL_ERROR "the manual page lacks \"${Text}\"")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
