# seq_use_german_locale(TARGET): lets TARGET's tests switch the process to a
# German locale (decimal comma) through ScopedGermanLocale.h. glibc ships
# only C locales on many machines, so one is made in the build tree when the
# locale sources are at hand; without them those tests skip.
find_program(SEQ_LOCALEDEF localedef)
set(SEQ_TEST_LOCALE_DIR "${PROJECT_BINARY_DIR}/tests/locale")

function(seq_use_german_locale target)
  set(locale "${SEQ_TEST_LOCALE_DIR}/de_DE.UTF-8")
  if(SEQ_LOCALEDEF AND EXISTS /usr/share/i18n/locales/de_DE AND NOT EXISTS "${locale}/LC_NUMERIC")
    file(MAKE_DIRECTORY "${SEQ_TEST_LOCALE_DIR}")
    execute_process(COMMAND ${SEQ_LOCALEDEF} -i de_DE -f UTF-8 "${locale}" OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(EXISTS "${locale}/LC_NUMERIC")
    target_compile_definitions(${target} PRIVATE SEQ_TEST_LOCALE_DIR="${SEQ_TEST_LOCALE_DIR}")
  endif()
endfunction()
