# The hardening Debian applies to its own builds: position-independent executables, full RELRO (BIND_NOW),
# the strong stack protector and _FORTIFY_SOURCE. Sanitizer and fuzzer builds bring their own runtime checks
# and leave these out.
if(NOT BRIVANT_SANITIZE AND NOT BRIVANT_BUILD_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  # _FORTIFY_SOURCE needs optimisation; glibc warns (an error with -Werror) without it.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
