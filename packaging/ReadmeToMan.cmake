cmake_minimum_required(VERSION 3.25)
# Makes the manual page quillmore(1) from the README: its opening paragraph and its section
# "Command line", so that `man quillmore` says what the README says.
#   cmake -DREADME=README.md -DOUTPUT=quillmore.1 -DVERSION=0.1.0 -P ReadmeToMan.cmake
file(STRINGS "${README}" Lines ENCODING UTF-8)

# A line of Markdown as roff text.
function(to_roff Line Result)
  string(REPLACE "\\" "\\e" Line "${Line}")
  string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\\\fB\\1\\\\fR" Line "${Line}")
  string(REGEX REPLACE "`([^`]+)`" "\\\\fB\\1\\\\fR" Line "${Line}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" Line "${Line}")
  string(REGEX REPLACE "^- " "" Line "${Line}")
  set(${Result} "${Line}" PARENT_SCOPE)
endfunction()

set(Intro "")
set(Body "")
set(Where "start")
set(InCode FALSE)
foreach(Line IN LISTS Lines)
  if(Where STREQUAL "start" AND Line MATCHES "^# ")
    set(Where "intro")
    continue()
  endif()
  if(Where STREQUAL "intro")
    if(Line STREQUAL "")
      if(NOT Intro STREQUAL "")
        set(Where "skip")
      endif()
      continue()
    endif()
    to_roff("${Line}" Roff)
    string(APPEND Intro "${Roff}\n")
    continue()
  endif()
  if(Line STREQUAL "## Command line")
    set(Where "body")
    continue()
  endif()
  if(Where STREQUAL "body")
    if(Line MATCHES "^## ")
      break()
    endif()
    if(Line MATCHES "^```")
      if(InCode)
        string(APPEND Body ".fi\n.RE\n")
        set(InCode FALSE)
      else()
        string(APPEND Body ".PP\n.RS 4\n.nf\n")
        set(InCode TRUE)
      endif()
      continue()
    endif()
    if(InCode)
      string(REPLACE "\\" "\\e" Code "${Line}")
      string(REGEX REPLACE "^([.'])" "\\\\&\\1" Code "${Code}")
      string(APPEND Body "${Code}\n")
    elseif(Line STREQUAL "")
      string(APPEND Body ".PP\n")
    elseif(Line MATCHES "^- ")
      to_roff("${Line}" Roff)
      string(APPEND Body ".IP \\(bu 2\n${Roff}\n")
    else()
      to_roff("${Line}" Roff)
      string(APPEND Body "${Roff}\n")
    endif()
  endif()
endforeach()

file(WRITE "${OUTPUT}" ".TH QUILLMORE 1 \"\" \"Quillmore ${VERSION}\" \"User Commands\"
.SH NAME
quillmore \\- import RDF data into relational database tables
.SH SYNOPSIS
.B quillmore
.RI [ name = value \" ...]\"
.SH DESCRIPTION
${Intro}.PP
Without parameters \\fBquillmore\\fR opens its main window: log on to a destination (an SQLite
database file or Oracle) and run the import commands from the menus.
.SH COMMAND LINE
${Body}.SH FILES
.TP
.I ~/.config/Parvane/registry.ini
saved logons and window settings
.TP
.I ~/.local/share/Quillmore/
product data: config.ini, recent sessions, logs, screenshots and saved error reports
.SH SEE ALSO
The README in /usr/share/doc/quillmore/.
")
