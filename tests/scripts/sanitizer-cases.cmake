# Every family whose cases are split between the builds keeps a case under the sanitizers: a family
# instantiated under a name that begins with "NormalOnly" (its further cases, labelled normal-only)
# has a case of the same test outside that label. And the label follows the name: no test named
# NormalOnly runs under the sanitizers. Read from CTest's own lists of the build's tests.
#   cmake -DCTEST=<ctest> -DBUILD=<build folder> -P sanitizer-cases.cmake
cmake_minimum_required(VERSION 3.21)

foreach(name CTEST BUILD)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "sanitizer-cases.cmake needs -D${name}=...")
  endif()
endforeach()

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
foreach(name IN LISTS normal_only)
  if(name MATCHES "^NormalOnly[^/]*/([^/]+)/")
    math(EXPR checked "${checked} + 1")
    list(FIND sanitized_families "${CMAKE_MATCH_1}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${CMAKE_MATCH_1} has no case under the sanitizers: every case of the family is "
                         "instantiated NormalOnly (${name})")
    endif()
  endif()
endforeach()
message(STATUS "${checked} normal-only cases of families with a case under the sanitizers")
