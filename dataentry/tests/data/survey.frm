      Height in cm                       172.5
       town                     PARIS
      birthdate                 December  30, 1989
      sex                       1

      Height in cm                         ***
       town                      ROME
      birthdate                                ***
      sex                       2

      Height in cm                        -3.0
       town                     ***
      birthdate                  January  02, 1970
      sex                       ***

