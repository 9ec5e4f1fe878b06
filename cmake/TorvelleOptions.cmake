# Warnings, hardening and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
if(TORVELLE_WERROR)
    add_compile_options(-Werror)
endif()

if((TORVELLE_SANITIZE OR TORVELLE_FUZZ) AND TORVELLE_TSAN)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer or the fuzzers")
endif()
if(TORVELLE_SANITIZE OR TORVELLE_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TORVELLE_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# What `dpkg-buildflags` adds to CPPFLAGS, CXXFLAGS and LDFLAGS with hardening=+all, without its
# -g -O2 (the build type chooses those). Fortification needs the optimizer to see sizes, so it
# applies to the optimized configurations only; PIE comes through CMake so that every compiler
# and linker gets the right spelling of it.
if(TORVELLE_HARDENING)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-Wdate-time -Wformat -Werror=format-security -fstack-protector-strong
                        "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
