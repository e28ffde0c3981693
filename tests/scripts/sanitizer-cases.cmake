# Every run labelled normal-only has its game code gone through under the sanitizers by another run
# (tests/CMakeLists.txt declares which):
#  - a family instantiated under a name that begins with "NormalOnly" (its further cases) has a
#    case of the same test outside that label;
#  - any other normal-only run (a program of normal-only files, a drawn run, a family named in
#    NORMAL_ONLY_RUNS) is named by an entry of SANITIZED_BY whose runs under the sanitizers match a
#    test outside that label.
# And the label follows the name: no test named NormalOnly runs under the sanitizers; an entry that
# names no normal-only run is out of date. Read from CTest's own lists of the build's tests.
#   cmake -DCTEST=<ctest> -DBUILD=<build folder> -DSANITIZED_BY=<file setting SANITIZED_BY> -P sanitizer-cases.cmake
cmake_minimum_required(VERSION 3.21)

foreach(name CTEST BUILD SANITIZED_BY)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "sanitizer-cases.cmake needs -D${name}=...")
  endif()
endforeach()
# The pairs: a --gtest_filter pattern of normal-only runs, then one of the runs under the
# sanitizers that go through their game code.
set(pairs_file "${SANITIZED_BY}")
unset(SANITIZED_BY)
include("${pairs_file}")

# The names of the build's tests with (or, with -LE, without) the label normal-only.
function(tests_listed selection out)
  execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N ${selection} normal-only
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ctest -N ${selection} normal-only failed")
  endif()
  string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listing}")
  set(names)
  foreach(line IN LISTS lines)
    # A parameterised case's name ends with its parameter as its program prints it.
    string(REGEX REPLACE "^Test +#[0-9]+: ([^ ]+).*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# A --gtest_filter pattern (patterns joined by ':', '*' any text, '?' one character) as a regular
# expression matching a whole test name.
function(filter_regex pattern out)
  # Test names hold letters, digits, '_', '/' and '.': only the dot means more in an expression.
  string(REPLACE "." "\\." regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  string(REPLACE ":" ")$|^(" regex "${regex}")
  set(${out} "^(${regex})$" PARENT_SCOPE)
endfunction()

tests_listed(-L normal_only)
tests_listed(-LE sanitized)

# A family: the test of a parameterised case, "Prefix/Suite.Test/Case" without its prefix and case.
set(sanitized_families)
foreach(name IN LISTS sanitized)
  if(name MATCHES "^NormalOnly")
    message(SEND_ERROR "${name} is named NormalOnly but runs under the sanitizers")
  endif()
  if(name MATCHES "^[^/]+/([^/]+)/")
    list(APPEND sanitized_families "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(checked 0)
set(declared)
foreach(name IN LISTS normal_only)
  if(name MATCHES "^NormalOnly[^/]*/([^/]+)/")
    math(EXPR checked "${checked} + 1")
    list(FIND sanitized_families "${CMAKE_MATCH_1}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${CMAKE_MATCH_1} has no case under the sanitizers: every case of the family is "
                         "instantiated NormalOnly (${name})")
    endif()
  else()
    list(APPEND declared "${name}")
  endif()
endforeach()

# Each entry's normal-only runs, and its runs under the sanitizers.
list(LENGTH SANITIZED_BY length)
math(EXPR odd "${length} % 2")
if(odd)
  message(FATAL_ERROR "SANITIZED_BY pairs each normal-only pattern with the runs that cover it: ${length} items")
endif()
set(covered)
set(entry 0)
while(entry LESS length)
  list(GET SANITIZED_BY ${entry} runs)
  math(EXPR next "${entry} + 1")
  list(GET SANITIZED_BY ${next} by)
  math(EXPR entry "${entry} + 2")
  filter_regex("${runs}" runs_regex)
  filter_regex("${by}" by_regex)
  set(named)
  foreach(name IN LISTS declared)
    if(name MATCHES "${runs_regex}")
      list(APPEND named "${name}")
    endif()
  endforeach()
  if(NOT named)
    message(SEND_ERROR "${runs} names no normal-only run")
    continue()
  endif()
  set(found FALSE)
  foreach(name IN LISTS sanitized)
    if(name MATCHES "${by_regex}")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(SEND_ERROR "${runs} has no run under the sanitizers: no test outside normal-only matches ${by}")
  endif()
  list(APPEND covered ${named})
endwhile()

foreach(name IN LISTS declared)
  list(FIND covered "${name}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "${name} is normal-only, and no entry of SANITIZED_BY names the runs under the sanitizers "
                       "that go through its game code")
  endif()
endforeach()
list(LENGTH declared named)
message(STATUS "${checked} normal-only cases of families with a case under the sanitizers, ${named} more covered "
               "by declared runs")
